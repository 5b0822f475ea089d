/*
 * Checks the UTF-8 helpers: counting, encoding and decoding, cutting by character position,
 * changing case, comparing, classifying and trimming. The texts are mostly Portuguese, where a
 * character often takes two bytes, so code that counts or cuts by bytes fails here. The helpers
 * are plain functions without shared state, and the tests can run in any order.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace mac {
namespace {

// ação is four characters in six bytes; the last case is one four-byte character followed by x.
TEST(Utf8, LengthCountsCharactersNotBytes) {
  const struct {
    const char* text;
    std::size_t chars;
  } cases[] = {{"", 0}, {"abc", 3}, {"ação", 4}, {"Proporção Variável", 18}, {"€1", 2},
               {"\xF0\x9F\x98\x80x", 2}};
  for (const auto& c : cases) EXPECT_EQ(Utf8Length(c.text), c.chars) << c.text;
}

TEST(Utf8, EncodeDecodeRoundTrip) {
  // Values on both sides of each change in encoded length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000, up to the last code point.
  const std::vector<char32_t> cps = {U'a', 0xE7, 0x20AC, 0x1F600, 0x7F, 0x80, 0x7FF, 0x800,
                                     0xFFFF, 0x10000, 0x10FFFF};
  EXPECT_EQ(Utf8Decode(Utf8Encode(cps)), cps);
  EXPECT_EQ(Utf8Encode(U'ç'), "ç");
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  // Each bad byte gives its own U+FFFD and reading goes on at the next byte, so the a after a lone
  // C3 survives. The literals are split because a hex escape would otherwise take the following a
  // or b as another digit.
  const struct {
    std::string bytes;
    std::vector<char32_t> decoded;
  } cases[] = {
      {"a\xFF" "b", {U'a', 0xFFFD, U'b'}},                  // never a UTF-8 byte
      {"\xC3", {0xFFFD}},                                   // cut short
      {"\xC3" "a", {0xFFFD, U'a'}},                         // no continuation
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                       // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},           // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Decode(c.bytes), c.decoded) << c.bytes;
}

// Positions count from zero, a missing count means the rest, and a start at or past the end gives
// an empty text.
TEST(Utf8, SubstrByCharacterPosition) {
  EXPECT_EQ(Utf8Substr("ação", 1, 2), "çã");
  EXPECT_EQ(Utf8Substr("ação", 2), "ão");
  EXPECT_EQ(Utf8Substr("ação", 4), "");
  EXPECT_EQ(Utf8Substr("ação", 9, 1), "");
}

TEST(Utf8, CaseChangesCoverPortugueseLetters) {
  EXPECT_EQ(UpperCase("ação é ótimo, já à vista; você, pôr, çü"),
            "AÇÃO É ÓTIMO, JÁ À VISTA; VOCÊ, PÔR, ÇÜ");
  EXPECT_EQ(LowerCase("MANUTENÇÃO CHECK LIST ÕÂÍÚ"), "manutenção check list õâíú");
  EXPECT_EQ(UpperCase("ß×÷1-"), "ß×÷1-");  // no single-letter upper case, not letters
}

TEST(Utf8, CaseChangesArePairedAcrossLatinRanges) {
  for (char32_t c = 0xC0; c <= 0xDE; ++c) {
    // 0xD7 is the multiplication sign, and 0x20 above it lies the division sign; neither has a
    // case.
    if (c == 0xD7) continue;
    EXPECT_EQ(LowerChar(c), c + 0x20) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(UpperChar(c + 0x20), c) << std::hex << static_cast<unsigned>(c);
  }
  // Here the distance is no longer 0x20. The upper case letter may be even (0x106) or odd (0x141),
  // and 0x178 pairs with 0xFF in the lower block.
  const struct {
    char32_t upper, lower;
  } pairs[] = {{0x100, 0x101}, {0x106, 0x107}, {0x141, 0x142}, {0x147, 0x148},
               {0x150, 0x151}, {0x160, 0x161}, {0x178, 0xFF},  {0x17D, 0x17E}};
  for (const auto& p : pairs) {
    EXPECT_EQ(UpperChar(p.lower), p.upper) << std::hex << static_cast<unsigned>(p.lower);
    EXPECT_EQ(LowerChar(p.upper), p.lower) << std::hex << static_cast<unsigned>(p.upper);
    EXPECT_EQ(UpperChar(p.upper), p.upper);
    EXPECT_EQ(LowerChar(p.lower), p.lower);
  }
}

TEST(Utf8, SameTextIgnoresCaseOnly) {
  EXPECT_TRUE(SameText("AÇÃO", "ação"));
  EXPECT_TRUE(SameText("Fil_Dev", "fil_dev"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("acao", "ação"));
  // Both orders are tried, so a comparison that stops at the end of either text is caught.
  EXPECT_FALSE(SameText("a", "ab"));
  EXPECT_FALSE(SameText("ab", "a"));
}

TEST(Utf8, LettersAndDigits) {
  for (char32_t c : {U'a', U'Z', U'ç', U'Ã', U'é', U'ÿ', U'Ł'}) EXPECT_TRUE(IsLetter(c));
  for (char32_t c : {U'1', U' ', U'×', U'÷', U'-', U'_', U'ª'}) EXPECT_FALSE(IsLetter(c));
  EXPECT_TRUE(IsDigit(U'0'));
  EXPECT_TRUE(IsDigit(U'9'));
  EXPECT_FALSE(IsDigit(U'a'));
  EXPECT_FALSE(IsDigit(0x663));  // only the digits a masked edit takes
}

TEST(Utf8, TrimRemovesBlanksAndControlsAtBothEnds) {
  EXPECT_EQ(Trim("  ab c \t\r\n"), "ab c");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("ação"), "ação");
}

}  // namespace
}  // namespace mac
