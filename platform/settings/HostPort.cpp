/*
 * Converts between "HOST:PORT" text and its two parts, keeping IPv6 brackets in the text only.
 */
#include "platform/settings/HostPort.h"

#include <charconv>
#include <stdexcept>

namespace mac::settings {

HostPort ParseHostPort(std::string_view text) {
  // The last colon divides host from port: "[::1]:8211" gives "::1" and 8211, while "::1:8211"
  // leaves a bare "::1" and is refused below.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) throw std::invalid_argument("expected HOST:PORT");
  std::string_view host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find_first_of(":[]") != std::string_view::npos) {
    throw std::invalid_argument("expected HOST:PORT, an IPv6 host in brackets");
  }
  if (host.empty()) throw std::invalid_argument("expected HOST:PORT, found no host");
  const std::string_view digits = text.substr(colon + 1);
  int port = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The number must fill the whole rest of the text, so "80x" fails on end, "99999999999" on ec
  // and "-1" on the range.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port < 0 || port > 65535)
    throw std::invalid_argument("expected a port from 0 to 65535 after the colon, found \"" + std::string(digits) +
                                "\"");
  return HostPort{std::string(host), port};
}

std::string HostPortText(const HostPort& address) {
  const std::string port = std::to_string(address.Port);
  if (address.Host.find(':') != std::string::npos) return "[" + address.Host + "]:" + port;
  return address.Host + ":" + port;
}

}  // namespace mac::settings
