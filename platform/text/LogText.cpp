/*
 * Cuts the text first and escapes afterwards, so the limit counts the bytes received, not the
 * longer escaped output.
 */
#include "platform/text/LogText.h"

#include <cstdio>

namespace mac {

namespace {

bool ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

std::string LogText(std::string_view text, std::size_t limit) {
  std::string_view kept = text;
  if (text.size() > limit) {
    // text[end] is the first byte dropped: with limit 2, "aç" (3 bytes) would be split inside its
    // letter, so end falls to 1.
    std::size_t end = limit;
    while (end > 0 && ContinuationByte(text[end])) --end;
    kept = text.substr(0, end);
  }
  std::string out;
  out.reserve(kept.size() + 3);
  for (const char c : kept) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  if (kept.size() < text.size()) out += "...";
  return out;
}

}  // namespace mac
