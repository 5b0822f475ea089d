#pragma once
// Percent-encoding of bytes (RFC 3986): what travels in a header or a form field as %XX.
#include <optional>
#include <string>
#include <string_view>

namespace mac {

// Every byte outside letters, digits and "-._~" as %XX.
std::string PercentEncode(std::string_view text);
// The bytes %XX stands for; nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace mac
