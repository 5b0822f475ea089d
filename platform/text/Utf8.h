#pragma once
// Texts are UTF-8; lengths and positions count characters (code points), not bytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mac {

std::size_t Utf8Length(std::string_view s);
std::vector<char32_t> Utf8Decode(std::string_view s);  // invalid bytes become U+FFFD
std::string Utf8Encode(const std::vector<char32_t>& cps);
std::string Utf8Encode(char32_t cp);
// Characters [start, start+count) by character position.
std::string Utf8Substr(std::string_view s, std::size_t start, std::size_t count = std::string::npos);

// Case changes that cover Latin-1 and Latin Extended-A letters (ç, ã, é, õ, ...).
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);  // equal without regard to case

bool IsLetter(char32_t c);
bool IsDigit(char32_t c);

std::string Trim(std::string_view s);

}  // namespace mac
