/*
 * Reads and writes UTF-8 one code point at a time; length, substring, case mapping and caseless
 * comparison rest on those two steps. DecodeAt moves its index by at least one byte per call, so a
 * loop over a text ends even on broken input. AppendUtf8 replaces what cannot be encoded, so its
 * output is well formed. Case mapping is arithmetic on code ranges without locale, and a letter
 * outside those ranges comes back unchanged.
 */
#include "platform/text/Utf8.h"

namespace mac {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the character that starts at s[i] and advances i past it. Overlong forms,
// surrogates and values past U+10FFFF are invalid: their first byte becomes U+FFFD.
char32_t DecodeAt(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // A sequence cut off by the end of the text consumes only its lead byte. The rest is decoded
  // separately, so a final E2 82 counts as two U+FFFD.
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // i still stands on the lead byte here. Skipping just that byte keeps a good character behind
    // it: C3 41 gives U+FFFD and then 'A'.
    if (!IsContinuation(b)) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: C3 A7 starts as 3, and 3 << 6 | 0x27 gives 0xE7, which
    // is ç.
    cp = (cp << 6) | (b & 0x3F);
  }
  // min catches overlong forms: C0 80 decodes to 0, which is below the 0x80 a two-byte form must
  // reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Latin Extended-A pairs an upper-case letter with the lower-case one right after it, the
// upper case on even code points except in the two runs below, where it is on odd ones.
bool UpperIsOddInExtendedA(char32_t c) {
  // In these runs U+0139 is upper case and U+013A its lower case; elsewhere U+0100 is upper and
  // U+0101 lower.
  return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
}

bool HasCaseInExtendedA(char32_t c) {
  // The excluded code points have no case partner next to them; U+0178 pairs with U+00FF and is
  // handled by the callers.
  return c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
         c != 0x178;
}

template <typename Map>
std::string MapChars(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) AppendUtf8(out, map(DecodeAt(s, i)));
  return out;
}

}  // namespace

std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) DecodeAt(s, i);
  return n;
}

std::vector<char32_t> Utf8Decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(DecodeAt(s, i));
  return out;
}

std::string Utf8Encode(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) AppendUtf8(out, cp);
  return out;
}

std::string Utf8Encode(char32_t cp) {
  std::string out;
  AppendUtf8(out, cp);
  return out;
}

std::string Utf8Substr(std::string_view s, std::size_t start, std::size_t count) {
  std::size_t i = 0;
  // A start past the end yields an empty text. The bytes are copied as they are, so invalid ones
  // survive instead of becoming U+FFFD.
  for (std::size_t n = 0; n < start && i < s.size(); ++n) DecodeAt(s, i);
  const std::size_t begin = i;
  for (std::size_t n = 0; n < count && i < s.size(); ++n) DecodeAt(s, i);
  return std::string(s.substr(begin, i - begin));
}

char32_t UpperChar(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c < 0x80) return c;
  // 0xF7 is the division sign; without the exclusion it would turn into the multiplication sign at
  // 0xD7.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (HasCaseInExtendedA(c)) {
    // U+0101 is odd outside the runs, so it is lower case and maps to U+0100.
    const bool isLower = UpperIsOddInExtendedA(c) ? (c % 2 == 0) : (c % 2 == 1);
    return isLower ? c - 1 : c;
  }
  return c;
}

char32_t LowerChar(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (HasCaseInExtendedA(c)) {
    const bool isUpper = UpperIsOddInExtendedA(c) ? (c % 2 == 1) : (c % 2 == 0);
    return isUpper ? c + 1 : c;
  }
  return c;
}

std::string UpperCase(std::string_view s) { return MapChars(s, UpperChar); }
std::string LowerCase(std::string_view s) { return MapChars(s, LowerChar); }

bool SameText(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    // Each index advances by the size of its own character, which can differ: a stray byte matches
    // an encoded U+FFFD of three bytes.
    if (LowerChar(DecodeAt(a, i)) != LowerChar(DecodeAt(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

bool IsLetter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
  return c >= 0x100 && c <= 0x17F;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Works on bytes, which cannot split a character because multi-byte sequences use only bytes from
// 0x80 up. The unsigned cast matters: with a signed char those bytes would be negative and get
// trimmed.
std::string Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace mac
