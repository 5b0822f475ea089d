/*
 * Judges a host by its text alone, with no name lookup.
 */
#include "platform/http/Loopback.h"

#include <arpa/inet.h>

#include <string>

namespace mac::http {

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  // Brackets hold an IPv6 address only.
  const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  const std::string text(host);
  in_addr v4{};
  if (!bracketed && inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace mac::http
