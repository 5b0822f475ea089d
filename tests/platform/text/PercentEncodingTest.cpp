/*
 * Checks hex digit values, percent decoding with either meaning of the plus sign, and encoding,
 * whose results are decoded again to the original text. Malformed escapes decode to an empty
 * optional.
 */
#include "platform/text/PercentEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mac {
namespace {

TEST(HexDigitValue, ReadsBothCasesAndNothingElse) {
  // The refused characters include the direct neighbours of the accepted ranges, such as '/' and
  // ':' around the digits, to catch a bound that is off by one.
  const struct {
    char c;
    int value;
  } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'g', -1},
               {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}};
  for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.value) << c.c;
}

TEST(PercentDecode, TurnsEscapesIntoBytesAndRefusesBadOnes) {
  // Only a plus written as such turns into a blank; "%2B+" gives "+ ", since the escaped one stays
  // a plus.
  const struct {
    const char* text;
    PlusSign plus;
    std::optional<std::string> decoded;
  } cases[] = {
      {"s%40gr'edo", PlusSign::Kept, "s@gr'edo"},
      {"%2Ftmp%2fpg", PlusSign::Kept, "/tmp/pg"},
      {"%41", PlusSign::Kept, "A"},
      {"%00", PlusSign::Kept, std::string(1, '\0')},
      {"%c3%a7", PlusSign::Kept, "\xc3\xa7"},
      {"", PlusSign::Kept, ""},
      {"a+b", PlusSign::Kept, "a+b"},
      {"a+b", PlusSign::Blank, "a b"},
      {"%2B+", PlusSign::Blank, "+ "},
      {"%", PlusSign::Kept, std::nullopt},
      {"%4", PlusSign::Kept, std::nullopt},
      {"100%", PlusSign::Blank, std::nullopt},
      {"a%4g", PlusSign::Kept, std::nullopt},
      {"%%41", PlusSign::Kept, std::nullopt},
      {"%g1", PlusSign::Blank, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentDecode(c.text, c.plus), c.decoded) << c.text;
}

TEST(PercentEncode, KeepsUnreservedBytesAndEscapesTheRestForDecodeToReadBack) {
  const struct {
    std::string text;
    const char* encoded;
  } cases[] = {
      {"maria", "maria"},
      {"A-z_0.9~", "A-z_0.9~"},
      {"jo\xc3\xa3o", "jo%C3%A3o"},
      {"a b+c", "a%20b%2Bc"},
      {"%/?", "%25%2F%3F"},
      {std::string(1, '\0'), "%00"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
    // A blank is encoded as %20 and a plus as %2B, so no bare plus is left whose meaning would
    // depend on the mode.
    EXPECT_EQ(PercentDecode(c.encoded), c.text) << c.encoded;
  }
}

}  // namespace
}  // namespace mac
