#pragma once
// "HOST:PORT" as every program of the project writes an address to listen on or to reach: the
// host a name or an IPv4 address, or an IPv6 address in brackets ("[::1]:8211").
#include <string>
#include <string_view>

namespace mac::settings {

struct HostPort {
  std::string Host;  // without the brackets of an IPv6 address
  int Port = 0;      // 0 to 65535; 0 lets the system choose
};

// Throws std::invalid_argument saying what is wrong (not naming where the text came from).
HostPort ParseHostPort(std::string_view text);

// The text ParseHostPort reads back: brackets around a host that holds a colon.
std::string HostPortText(const HostPort& address);

}  // namespace mac::settings
