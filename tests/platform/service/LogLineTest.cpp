// The servers' log lines: what a client sent never starts a line of its own, in either format,
// quoted or not.
#include "platform/service/LogLine.h"

#include <gtest/gtest.h>

#include <string>

namespace mac::service {
namespace {

// The text form leaves the level out. A control character becomes \x and two hexadecimal digits
// and does not by itself cause quoting; a space or an empty value does. Inside quotes, quotes and
// backslashes get a backslash as well, so a carriage return and a backslash at the end come out as
// \x0d\\.
TEST(LogLine, TextFormEscapesControlCharactersInEveryValue) {
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {"alice", "2027-01-02T12:03:41Z login planner=alice"},
      {"a\nforged", "2027-01-02T12:03:41Z login planner=a\\x0aforged"},
      {"a b", "2027-01-02T12:03:41Z login planner=\"a b\""},
      {"a b\n2027-01-02T12:03:42Z forged", "2027-01-02T12:03:41Z login planner=\"a b\\x0a2027-01-02T12:03:42Z forged\""},
      {"say \"hi\"\r\\", "2027-01-02T12:03:41Z login planner=\"say \\\"hi\\\"\\x0d\\\\\""},
      {"", "2027-01-02T12:03:41Z login planner=\"\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatLogLine(LogFormat::Text, "2027-01-02T12:03:41Z", "info", "login", {{"planner", c.value}}),
              c.expected)
        << c.value;
}

// JSON has its own escape, \n where the text form writes \x0a. The true after the session's value
// has it written bare, as the number 7.
TEST(LogLine, JsonFormEscapesControlCharacters) {
  EXPECT_EQ(FormatLogLine(LogFormat::Json, "2027-01-02T12:03:41Z", "warning", "login",
                          {{"planner", "a b\nforged"}, {"session", "7", true}}),
            "{\"time\":\"2027-01-02T12:03:41Z\",\"level\":\"warning\",\"event\":\"login\","
            "\"planner\":\"a b\\nforged\",\"session\":7}");
}

}  // namespace
}  // namespace mac::service
