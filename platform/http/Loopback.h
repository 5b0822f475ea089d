#pragma once
// Whether a host names this machine only, for the servers that listen on loopback unless told
// otherwise and the pages that must be reached by a loopback address.
#include <string_view>

namespace mac::http {

// "localhost", an IPv4 literal in 127.0.0.0/8, or the IPv6 literal ::1 (in brackets or not).
// Only literals: a name such as "127.example.com" may resolve anywhere.
bool IsLoopbackHost(std::string_view host);

}  // namespace mac::http
