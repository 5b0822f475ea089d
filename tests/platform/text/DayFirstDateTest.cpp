/*
 * Checks the reading of day-first dates with separators chosen by the caller, and the test for
 * formats that put the day first. A text that does not fit yields an empty optional instead of an
 * exception, so the table holds either a wanted value or none.
 */
#include "platform/text/DayFirstDate.h"

#include <gtest/gtest.h>

#include "platform/text/Convert.h"
#include "platform/text/FormatSettings.h"

namespace mac {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return TDateTime(EncodeDate(y, mo, d).Value + EncodeTime(h, mi, s, ms).Value);
}

// Text from a client whose settings are unknown: any punctuation separates, the same one
// throughout each part.
TEST(DayFirstDate, WithAnySeparatorTheTextNamesItsOwn) {
  const struct {
    const char* Text;
    std::optional<TDateTime> Want;
  } cases[] = {
      {"02/01/2027", At(2027, 1, 2)},
      {"2.1.2027", At(2027, 1, 2)},
      {"  13-01-2027 ", At(2027, 1, 13)},
      {"13/01/2027 14:30", At(2027, 1, 13, 14, 30)},
      {"13/01/2027 14.30.05.5", At(2027, 1, 13, 14, 30, 5, 500)},
      {"01/13/2027", std::nullopt},  // month first: no thirteenth month
      {"2027-01-13", std::nullopt},  // year first
      {"13.01/2027", std::nullopt},  // two separators
      {"13 01 2027", std::nullopt},  // blanks do not separate
      {"13/01/2027 14:30.00", std::nullopt},
      {"13/01/2027 24:00", std::nullopt},
      {"13/01/2027T14:30", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TDateTime> got = ReadDayFirstDateTime(c.Text, kAnySeparator, kAnySeparator);
    // Stops unless both sides have a value or both are empty, so c.Want can be dereferenced below.
    ASSERT_EQ(got.has_value(), c.Want.has_value()) << c.Text;
    if (got) {
      EXPECT_DOUBLE_EQ(got->Value, c.Want->Value) << c.Text;
    }
  }
  EXPECT_EQ(ReadDayFirstDate("13/01/2027 14:30", kAnySeparator), std::nullopt);  // a date alone
}

TEST(DayFirstDate, AGivenSeparatorIsTheOnlyOne) {
  EXPECT_EQ(ReadDayFirstDate("02.01.2027", '.'), At(2027, 1, 2));
  EXPECT_EQ(ReadDayFirstDate("02/01/2027", '.'), std::nullopt);
  // Date and time separators are given apart: a point is right for this date but wrong for its
  // time.
  EXPECT_EQ(ReadDayFirstDateTime("02.01.2027 10:15", '.', ':'), At(2027, 1, 2, 10, 15));
  EXPECT_EQ(ReadDayFirstDateTime("02.01.2027 10.15", '.', ':'), std::nullopt);
}

TEST(DayFirstDate, OnlyFormatsWithDayMonthAndYearInThisOrderAreDayFirst) {
  // Only the order of the parts counts; their width, letter case, separator and a time after them
  // do not.
  for (const char* format : {"dd/mm/yyyy", "d.m.yy", "dd-mm-yyyy", "DD/MM/YYYY", "dd/mm/yyyy hh:nn"})
    EXPECT_TRUE(IsDayFirstDateFormat(format)) << format;
  for (const char* format : {"mm/dd/yyyy", "yyyy-mm-dd", "dd/yyyy/mm", "dd/mm", "mm/yyyy", "", "m/d/yy"})
    EXPECT_FALSE(IsDayFirstDateFormat(format)) << format;
}

}  // namespace
}  // namespace mac
