/*
 * Checks two helpers for typed codes. Ajusta pads a code with zeros on the left only when digits
 * alone remain after dropping blanks, and EmptyString tells blank text from text with content.
 */
#include "host/TextFunctions.h"

#include <gtest/gtest.h>

namespace mac {
namespace {

struct AjustaCase {
  const char* text;
  int width;
  const char* expected;
  friend void PrintTo(const AjustaCase& c, std::ostream* os) { *os << '"' << c.text << "\", " << c.width; }
};

class AjustaTest : public ::testing::TestWithParam<AjustaCase> {};

TEST_P(AjustaTest, AdjustsCodesToTheWidth) {
  EXPECT_EQ(Ajusta(GetParam().text, GetParam().width), GetParam().expected);
}

// With width 4, " 7" loses its blank and gains three zeros, giving "0007". Text with any other
// character comes back as it was, and so does a text of blanks only, which keeps its blanks. The
// width never shortens a code.
INSTANTIATE_TEST_SUITE_P(
    Codes, AjustaTest,
    ::testing::Values(AjustaCase{"1", 4, "0001"},
                      AjustaCase{"12", 4, "0012"},
                      AjustaCase{"0001", 4, "0001"},
                      AjustaCase{"12345", 4, "12345"},  // longer than the width: untouched
                      AjustaCase{"1 ", 4, "0001"},      // blanks of the mask dropped first
                      AjustaCase{" 7", 4, "0007"},
                      AjustaCase{"A1", 4, "A1"},        // letters: codes are not numbers
                      AjustaCase{"SP", 4, "SP"},
                      AjustaCase{"1-2", 4, "1-2"},
                      AjustaCase{"", 4, ""},
                      AjustaCase{"  ", 4, "  "},
                      AjustaCase{"5", 1, "5"},
                      AjustaCase{"5", 0, "5"}));

TEST(EmptyStringTest, TellsEmptyTextsFromTypedOnes) {
  EXPECT_TRUE(EmptyString(""));
  EXPECT_TRUE(EmptyString("    "));  // a blank masked edit
  EXPECT_FALSE(EmptyString("0"));
  EXPECT_FALSE(EmptyString(" a "));
  // Only spaces count as blank; a tab is content.
  EXPECT_FALSE(EmptyString("\t"));
}

}  // namespace
}  // namespace mac
