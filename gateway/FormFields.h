#pragma once
// Fields of an application/x-www-form-urlencoded body, as the login form sends them.
#include <optional>
#include <string>
#include <string_view>

namespace mac::gateway {

// The decoded value of field `name`; nullopt when absent or badly encoded.
std::optional<std::string> FormField(std::string_view body, std::string_view name);

}  // namespace mac::gateway
