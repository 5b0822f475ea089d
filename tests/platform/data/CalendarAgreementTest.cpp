// The date texts of the user and of the remote calls read and write the same day numbers,
// across 30/12/1899 with a time of day and at both ends of the calendar.
#include <gtest/gtest.h>

#include "platform/data/JsonWriter.h"
#include "platform/text/Convert.h"

namespace mac {
namespace {

TEST(CalendarAgreement, UserTextAndRemoteTextGiveTheSameDayNumber) {
  const struct {
    const char* user;  // the default format settings' short date and long time
    const char* iso;
    double day;
  } cases[] = {
      {"01/01/0001", "0001-01-01T00:00:00", -693593},
      {"01/01/0001 12:00:00", "0001-01-01T12:00:00", -693593.5},
      {"01/01/1800 12:00:00", "1800-01-01T12:00:00", -36522.5},
      {"29/12/1899 06:00:00", "1899-12-29T06:00:00", -1.25},
      {"30/12/1899 12:00:00", "1899-12-30T12:00:00", 0.5},
      {"31/12/1899 18:00:00", "1899-12-31T18:00:00", 1.75},
      {"31/12/9999", "9999-12-31T00:00:00", 2958465},
      {"31/12/9999 12:00:00", "9999-12-31T12:00:00", 2958465.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(StrToDateTime(c.user).Value, c.day);
    EXPECT_EQ(ParseIsoDateTime(c.iso).Value, c.day);
    EXPECT_EQ(DateTimeToStr(TDateTime(c.day)), c.user);
    EXPECT_EQ(IsoDateTime(TDateTime(c.day)), c.iso);
  }
}

}  // namespace
}  // namespace mac
