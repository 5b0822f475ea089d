#pragma once
// Reading a Cookie request header.
#include <optional>
#include <string_view>

namespace mac::http {

// The value of cookie `name` among the header's "name=value" pairs (separated by ';' and
// blanks); nullopt when absent. The name must match whole and in case.
std::optional<std::string_view> FindCookie(std::string_view cookieHeader, std::string_view name);

}  // namespace mac::http
