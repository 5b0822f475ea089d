// A date's SQL text becomes the text packets carry without a day number between, and a text
// that is no date of the calendar, or has anything but a fraction after its time, is refused.
#include <gtest/gtest.h>

#include <string>

#include "appserver/SqlTime.h"
#include "platform/core/Exceptions.h"

namespace mac::appserver {
namespace {

TEST(SqlTimeTest, WritesTheIsoTextOfASqlTimestamp) {
  const struct {
    const char* sql;
    const char* iso;
  } cases[] = {
      {"2026-03-10 14:30:15", "2026-03-10T14:30:15"},
      {"2026-03-10 14:30:15.250", "2026-03-10T14:30:15"},  // fractions dropped, as on reading
      {"2024-02-29 23:59:59", "2024-02-29T23:59:59"},      // a leap day
      {"2000-02-29 00:00:00", "2000-02-29T00:00:00"},      // a leap century
      {"9999-12-31 23:59:59.999999", "9999-12-31T23:59:59"},
      {"0001-01-01 00:00:00", "0001-01-01T00:00:00"},
      {"2026-03-10", "2026-03-10T00:00:00"},  // a date alone is its midnight
  };
  std::string iso = "left from before";
  for (const auto& c : cases) {
    SqlTimestampToIso(c.sql, iso);
    EXPECT_EQ(iso, c.iso) << c.sql;
  }
}

TEST(SqlTimeTest, RefusesATextThatIsNoDate) {
  for (const char* text : {"2026-02-29 00:00:00", "1900-02-29 00:00:00", "2026-04-31 00:00:00",
                           "2026-13-01 00:00:00", "2026-00-10 00:00:00", "0000-01-01 00:00:00",
                           "2026-03-10 24:00:00", "2026-03-10 12:60:00", "2026-03-10 12:00:60",
                           "2026-03-10T14:30:15", "2026-03-10 14:30:15x", "2026-03-10 14:30:15.",
                           "2026-03-10 14:30", "26-03-10", "", "2026-3-10 00:00:00"}) {
    std::string iso;
    EXPECT_THROW(SqlTimestampToIso(text, iso), EConvertError) << text;
  }
}

}  // namespace
}  // namespace mac::appserver
