#pragma once
// Hexadecimal digits and percent-encoding of bytes (RFC 3986): what travels in a URI, a header
// or a form field as %XX.
#include <optional>
#include <string>
#include <string_view>

namespace mac {

// The value of a hexadecimal digit (either case), or -1 for any other character.
int HexDigitValue(char c);

// Where '+' stands for a blank: in a form body, not in a URI or a header.
enum class PlusSign { Kept, Blank };

// Every byte outside letters, digits and "-._~" as %XX.
std::string PercentEncode(std::string_view text);
// The bytes %XX stands for; nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus = PlusSign::Kept);

}  // namespace mac
