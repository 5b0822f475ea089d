/*
 * Walks the header pair by pair and returns the first match as a view into the caller's text,
 * which must outlive it.
 */
#include "platform/http/CookieHeader.h"

namespace mac::http {

std::optional<std::string_view> FindCookie(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const auto semicolon = header.find(';');
    std::string_view pair = header.substr(0, semicolon);
    header = semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // The first '=' ends the name, so "a=b=c" gives "b=c" for a.
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
  }
  return std::nullopt;
}

}  // namespace mac::http
