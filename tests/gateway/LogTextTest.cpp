/*
 * Checks that LogText replaces each byte outside printable ASCII with a question mark, so a line
 * break cannot begin a false log line, and marks a cut text with three dots.
 */
#include "gateway/LogText.h"

#include <gtest/gtest.h>

namespace mac::gateway {
namespace {

// Bytes are counted, not letters: two accented letters in UTF-8 give four question marks.
TEST(LogText, KeepsPrintableAsciiAndCutsLongTexts) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"https://evil.test", 100, "https://evil.test"},
      {"a\nmac-gateway: forged line", 100, "a?mac-gateway: forged line"},
      {"a\r\x1b[2Jb\x7f", 100, "a??[2Jb?"},
      {"ma\xc3\xa7\xc3\xa3", 100, "ma????"},
      {"abcdef", 3, "abc..."},
      {"", 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LogText(c.text, c.limit), c.expected) << c.text;
}

}  // namespace
}  // namespace mac::gateway
