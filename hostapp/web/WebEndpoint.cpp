#include "hostapp/web/WebEndpoint.h"

#include <charconv>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>

namespace mac::hostapp::web {

namespace {

// The number must fill the whole text: "80x", "+80" and " 80" are refused, and so is 70000. 0
// passes.
unsigned short ParsePort(std::string_view text) {
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port > 65535)
    throw std::invalid_argument("not a port number: \"" + std::string(text) + "\"");
  return static_cast<unsigned short>(port);
}

}  // namespace

WebEndpoint ParseWebEndpoint(std::string_view text) {
  WebEndpoint e;
  if (text.starts_with("unix:")) {
    e.Unix = true;
    e.Path = std::string(text.substr(5));
    if (e.Path.empty()) throw std::invalid_argument("unix: needs the socket's path");
    return e;
  }
  // The last colon splits, so the colons within an IPv6 address survive: "[::1]:8080" gives "::1"
  // and 8080.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    e.Port = ParsePort(text);
    return e;
  }
  std::string_view address = text.substr(0, colon);
  if (address.starts_with('[') && address.ends_with(']')) address = address.substr(1, address.size() - 2);
  if (address.empty()) throw std::invalid_argument("no address before the port: \"" + std::string(text) + "\"");
  e.Address = std::string(address);
  boost::system::error_code ec;
  (void)boost::asio::ip::make_address(e.Address, ec);
  // "localhost" is the one name accepted; no other is looked up.
  if (ec && e.Address != "localhost") throw std::invalid_argument("not an IP address: \"" + e.Address + "\"");
  e.Port = ParsePort(text.substr(colon + 1));
  return e;
}

}  // namespace mac::hostapp::web
