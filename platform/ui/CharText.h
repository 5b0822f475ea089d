#pragma once
// Editing UTF-8 texts by character position, shared by the edits and the grid's cell editor.
#include <string>
#include <string_view>

#include "platform/text/Utf8.h"

namespace mac {

inline int CharCount(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

// The text with count characters from position from replaced by insert.
inline std::string SpliceChars(std::string_view text, int from, int count, std::string_view insert) {
  return Utf8Substr(text, 0, static_cast<std::size_t>(from)) + std::string(insert) +
         Utf8Substr(text, static_cast<std::size_t>(from + count));
}

// A character a key press types into a text (not a control character).
inline bool IsTypedChar(char32_t c) { return c >= 32 && c != 127; }

}  // namespace mac
