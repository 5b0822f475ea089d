/*
 * Checks how PastedLines cuts a pasted block into lines.
 */
#include "hostapp/web/PastedText.h"

#include <gtest/gtest.h>

namespace mac::hostapp::web {
namespace {

// A line end closing the text adds no empty line, a doubled one in the middle does, and empty text
// still gives one empty line.
TEST(PastedText, LinesAreSplitAtEveryKindOfLineEnd) {
  const struct {
    const char* Text;
    std::vector<std::string> Lines;
  } cases[] = {
      {"46", {"46"}},
      {"46\r\n150\r\n", {"46", "150"}},
      {"71\n131\n211", {"71", "131", "211"}},
      {"1\r2\r", {"1", "2"}},
      {"1\n\n3", {"1", "", "3"}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(PastedLines(c.Text), c.Lines) << c.Text;
}

}  // namespace
}  // namespace mac::hostapp::web
