/*
 * Tests typed text for blankness and pads numeric codes, building new strings and leaving the
 * caller's text alone.
 */
#include "host/TextFunctions.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace mac {

bool EmptyString(std::string_view text) {
  // Only the space counts as blank; a tab makes the text non-empty.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string Ajusta(std::string_view text, int width) {
  const std::string code = Trim(text);
  const bool digitsOnly =
      !code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digitsOnly) return std::string(text);
  // A long code is trimmed but not cut: " 12345 " at width 4 gives "12345". This also keeps the
  // subtraction below from wrapping.
  if (static_cast<int>(code.size()) >= width) return code;
  return std::string(static_cast<std::size_t>(width) - code.size(), '0') + code;
}

}  // namespace mac
