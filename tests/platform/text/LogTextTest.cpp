// Client texts in log lines: no line can be forged nor flooded, and both servers write the
// same text for the same input.
#include "platform/text/LogText.h"

#include <gtest/gtest.h>

#include <string>

namespace mac {
namespace {

TEST(LogText, EscapesControlCharactersAndCutsAtACharacter) {
  constexpr std::size_t kWhole = std::string_view::npos;
  const struct {
    std::string text;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"https://evil.test", kWhole, "https://evil.test"},
      {"a\nmac-gateway: forged line", kWhole, "a\\x0amac-gateway: forged line"},
      {"GetServico\n2026-12-18 SetSubGrupo ok", 100, "GetServico\\x0a2026-12-18 SetSubGrupo ok"},
      {"a\r\x1b[2Jb\x7f", kWhole, "a\\x0d\\x1b[2Jb\\x7f"},
      {std::string("a\0b", 3), kWhole, "a\\x00b"},
      {"Conex\xc3\xa3o\r\t", kWhole, "Conex\xc3\xa3o\\x0d\\x09"},
      {"abcdef", 3, "abc..."},
      {"abc", 3, "abc"},
      {"", 3, ""},
      {"ma\xc3\xa7\xc3\xa3", 3, "ma..."},
      {"ma\xc3\xa7\xc3\xa3", 4, "ma\xc3\xa7..."},
      {"\n\n", 1, "\\x0a..."},
  };
  for (const auto& c : cases) EXPECT_EQ(LogText(c.text, c.limit), c.expected) << c.text;
}

}  // namespace
}  // namespace mac
