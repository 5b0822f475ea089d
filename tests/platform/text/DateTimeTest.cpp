/*
 * Checks how calendar dates and times become day numbers and back, and how they are written and
 * read as text. A value counts days from 1899-12-30 and holds the time of day as a fraction, so
 * 46374.5 is noon on 2026-12-18. The text tests use a fixture that copies the global format
 * settings before a test and restores them after it, so a test may change separators, formats or
 * the century window freely. Many expected values are built with EncodeDate and EncodeTime, so a
 * break in those shows in the text tests too.
 */
#include "ConvertErrorMessage.h"
#include "SettingsGuard.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Convert.h"

namespace mac {
namespace {

using DateTimeText = testing::SettingsGuard;

// Adds the whole day number and the fraction of the day: 2026-12-18 14:30 is 46374 + 0.604166...,
// about 46374.604.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return TDateTime(EncodeDate(y, m, d).Value + EncodeTime(h, n, s, ms).Value);
}

// A date written without a year takes the current one, so the expected year has to come from the
// clock.
int ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDate(Date(), y, m, d);
  return y;
}

TEST(DayNumber, KnownDays) {
  // Day numbers worked out apart from the code, by counting days from 1899-12-30.
  const struct {
    // 1900-03-01 pins the leap rule: 1900-01-01 is day 2, and 31 + 28 days later is day 61, so
    // 1900 has no 29 February.
    int y, m, d;
    double day;
  } cases[] = {{1899, 12, 30, 0},      {1899, 12, 31, 1},     {1900, 3, 1, 61},
               {2000, 1, 1, 36526},    {2026, 12, 18, 46374}, {1, 1, 1, -693593},
               {9999, 12, 31, 2958465}};
  for (const auto& c : cases) EXPECT_EQ(EncodeDate(c.y, c.m, c.d).Value, c.day) << c.y;
}

TEST(DayNumber, InvalidDatesRaise) {
  const struct {
    int y, m, d;
  } cases[] = {{2026, 2, 29}, {2100, 2, 29}, {2024, 2, 30}, {2026, 4, 31}, {2026, 13, 1},
               {2026, 0, 1},  {2026, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& c : cases) {
    // The starting value of 123 shows that a failed try leaves the output as it was.
    TDateTime out(123);
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(out.Value, 123);
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
  }
  // The leap days that do exist: 2024 divides by 4, and 2000 divides by 400, unlike 2100 in the
  // table above.
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
}

TEST(DayNumber, DecodeReversesEncodeOverTheWholeRange) {
  // The bounds are the first day of year 1 and the last of year 9999. Steps of 997 whole days stay
  // exact in a double, so the loop can compare exactly; it visits 3664 days, ending at 2958418.
  for (double day = -693593; day <= 2958465; day += 997) {
    int y = 0, m = 0, d = 0;
    DecodeDate(TDateTime(day), y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d).Value, day) << y << "-" << m << "-" << d;
  }
}

TEST(DayNumber, TimeOfDay) {
  EXPECT_DOUBLE_EQ(EncodeTime(14, 30, 0).Value, 14.5 / 24);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0).Value, 0.5);
  EXPECT_THROW(EncodeTime(24, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(10, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(10, 0, 0, 1000), EConvertError);

  int h = 0, n = 0, s = 0, ms = 0;
  // The fraction for 23:59:59.999 has no exact binary form, so decoding must round to the nearest
  // millisecond: neither down to 998 nor up into the next day.
  DecodeTime(At(2026, 12, 18, 23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{23, 59, 59, 999}));

  // A hair short of midnight is midnight of the next day.
  const TDateTime almost(EncodeDate(2026, 12, 31).Value + 0.9999999999);
  // The missing 1e-10 of a day is about 8.6 microseconds, well under half a millisecond. Date and
  // time must round together, or the result would be midnight at the start of the 31st, a whole
  // day early.
  int y = 0, m = 0, d = 0;
  DecodeDate(almost, y, m, d);
  DecodeTime(almost, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2027, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(DateOf(almost).Value, EncodeDate(2027, 1, 1).Value);
  EXPECT_EQ(DateOf(At(2026, 12, 18, 14, 30)).Value, EncodeDate(2026, 12, 18).Value);
}

TEST(DayNumber, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 18)), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 20)), 1);
  // This is day -6. A plain C++ remainder of a negative number is negative, so days before 0 need
  // care to stay within 1 to 7.
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);  // before day 0
  EXPECT_EQ(DayOfWeek(At(2026, 12, 21, 18)), 2);
}

TEST(DayNumber, TodayHasNoTime) {
  // Date is read before Now, so the later reading is expected to be equal or greater, and by less
  // than a day.
  const TDateTime today = Date();
  EXPECT_EQ(today.Value, DateOf(today).Value);
  EXPECT_LE(today.Value, Now().Value);
  EXPECT_LT(Now().Value - today.Value, 1.0);
}

TEST_F(DateTimeText, DefaultForms) {
  EXPECT_EQ(DateToStr(EncodeDate(2026, 12, 18)), "18/12/2026");
  // A value without a time is written as a date alone; one second past midnight is enough to bring
  // the time back.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 18)), "18/12/2026");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 18, 14, 30)), "18/12/2026 14:30:00");
  EXPECT_EQ(DateTimeToStr(At(2026, 1, 5, 0, 0, 1)), "05/01/2026 00:00:01");
  EXPECT_EQ(TimeToStr(At(2026, 1, 5, 7, 8, 9)), "07:08:09");
  // Four digits for every year, so that early years read back as themselves.
  EXPECT_EQ(DateToStr(EncodeDate(987, 6, 5)), "05/06/0987");
  EXPECT_EQ(DateToStr(EncodeDate(1, 6, 5)), "05/06/0001");
}

TEST_F(DateTimeText, FormsFollowTheSettings) {
  auto& fs = FormatSettings();
  // The slash and colon in a format stand for the separator settings, so this format gives
  // 2026-12-18 once DateSeparator is '-'. The time format has no seconds, so the 15 is left out.
  fs.ShortDateFormat = "yyyy/mm/dd";
  fs.DateSeparator = '-';
  fs.LongTimeFormat = "hh:nn";
  fs.TimeSeparator = '.';
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 18, 14, 30, 15)), "2026-12-18 14.30");
  fs.ShortDateFormat = "mm/dd/yy";
  EXPECT_EQ(DateToStr(EncodeDate(2026, 1, 5)), "01-05-26");
}

TEST_F(DateTimeText, FormatDateTimeTokens) {
  const TDateTime t = At(2026, 1, 5, 14, 3, 5, 7);
  // The letters mm mean the month, except right after an hour, where they mean minutes: "mm hh mm"
  // gives 01 14 03. Quoted text is copied without being read as tokens.
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"d/m/yy", "5/1/26"},
      {"dd/mm/yyyy", "05/01/2026"},
      {"DD/MM/YYYY", "05/01/2026"},
      {"hh:mm", "14:03"},  // minutes right after an hour
      {"h:n:s", "14:3:5"},
      {"hh:nn:ss.zzz", "14:03:05.007"},
      {"dd 'de' mm", "05 de 01"},
      {"\"dia\" d", "dia 5"},
      {"yyyy-mm-dd hh:nn", "2026-01-05 14:03"},
      {"mm hh mm", "01 14 03"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, t), c.text) << c.format;
}

TEST_F(DateTimeText, StrToDateReadsTheShortDate) {
  // The day comes first, so "1/2/2026" is 1 February, and blanks around the text are ignored.
  const struct {
    const char* text;
    int y, m, d;
  } cases[] = {{"18/12/2026", 2026, 12, 18}, {"1/2/2026", 2026, 2, 1},
               {" 18/12/2026 ", 2026, 12, 18}, {"29/02/2024", 2024, 2, 29},
               {"05/06/0987", 987, 6, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(StrToDate(c.text).Value, EncodeDate(c.y, c.m, c.d).Value) << c.text;
  EXPECT_EQ(StrToDate("18/12").Value, EncodeDate(ThisYear(), 12, 18).Value);
}

TEST_F(DateTimeText, StrToDateRefusesBadText) {
  for (const char* bad : {"", "abc", "31/02/2026", "18/13/2026", "00/12/2026", "18-12-2026",
                          "18/12/2026 14:30", "18/12/2026x", "181/2/2026", "18122026",
                          "18//2026", "/12/2026", "18/12/20260", "18", "1/2/3/4"}) {
    TDateTime out;
    EXPECT_FALSE(TryStrToDate(bad, out)) << bad;
    EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
  }
  EXPECT_EQ(testing::ConvertErrorMessage([] { StrToDate("32/01/2026"); }),
            "'32/01/2026' não é uma data válida");
}

// A year of one or two digits lands in the hundred years that start `window` years back.
TEST_F(DateTimeText, TwoDigitYearsFollowTheCenturyWindow) {
  // For 2027 and a window of 50 the hundred years run from 1977 to 2076, so 77 gives 1977 and 76
  // gives 2076. A window of 0 keeps the century of the current year instead: 0 in 2027 gives 2000,
  // not 2100.
  const struct {
    int now, window, yy, year;
  } cases[] = {
      {2027, 50, 0, 2000},  {2027, 50, 76, 2076}, {2027, 50, 77, 1977}, {2027, 50, 99, 1999},
      {2027, 20, 6, 2106},  {2027, 20, 7, 2007},  {2027, 20, 26, 2026}, {2049, 50, 98, 2098},
      {2049, 50, 99, 1999}, {2050, 50, 0, 2000},  {2027, 0, 99, 2099},  {2027, 0, 0, 2000},
      {2100, 0, 5, 2105},
  };
  for (const auto& c : cases) {
    FormatSettings().TwoDigitYearCenturyWindow = c.window;
    EXPECT_EQ(ExpandTwoDigitYear(c.yy, c.now), c.year) << "in " << c.now << ", window " << c.window << ", year " << c.yy;
  }
}

// The reader places a short year by the window around today.
TEST_F(DateTimeText, AShortYearIsReadThroughTheCenturyWindow) {
  for (int window : {50, 20, 0}) {
    FormatSettings().TwoDigitYearCenturyWindow = window;
    // The values 0 and 7 are written with one digit, so short years of both lengths are read.
    for (int yy : {0, 7, 26, 77, 99}) {
      const std::string text = "01/01/" + std::to_string(yy);
      EXPECT_EQ(StrToDate(text).Value, EncodeDate(ExpandTwoDigitYear(yy), 1, 1).Value) << text;
    }
  }
  // Three digits are a year as written.
  EXPECT_EQ(StrToDate("01/01/099").Value, EncodeDate(99, 1, 1).Value);
}

TEST_F(DateTimeText, StrToDateTimeReadsDateAndLongTime) {
  // Seconds may be left out, and the digits after the point are a decimal fraction: ".5" is 500
  // milliseconds, not 5.
  const struct {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"18/12/2026 14:30:00", At(2026, 12, 18, 14, 30)},
      {"18/12/2026 14:30", At(2026, 12, 18, 14, 30)},
      {"18/12/2026", At(2026, 12, 18)},
      {"18/12/2026   9:05:07", At(2026, 12, 18, 9, 5, 7)},
      {"18/12/2026 14:30:05.5", At(2026, 12, 18, 14, 30, 5, 500)},
      {"18/12/2026 23:59:59.999", At(2026, 12, 18, 23, 59, 59, 999)},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StrToDateTime(c.text).Value, c.value.Value) << c.text;

  // A time needs at least hours and minutes, a blank before it, and a date in front.
  for (const char* bad : {"18/12/2026 24:00:00", "18/12/2026 14:60", "18/12/2026 14:30:60",
                          "18/12/202614:30", "18/12/2026 14", "18/12/2026 14:30:", "14:30",
                          "18/12/2026 14:30:00 x", "18/12/2026 14.30"}) {
    TDateTime out;
    EXPECT_FALSE(TryStrToDateTime(bad, out)) << bad;
  }
  EXPECT_EQ(testing::ConvertErrorMessage([] { StrToDateTime("ontem"); }),
            "'ontem' não é uma data e hora válida");
}

// The separators follow the settings; the order is day, month, year whatever the format says
// (the host accepts no other), so that no text is read as another day than it was written.
TEST_F(DateTimeText, ReadingTakesTheSettingsSeparatorsAndAlwaysReadsTheDayFirst) {
  auto& fs = FormatSettings();
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  EXPECT_EQ(StrToDate("18-12-2026").Value, EncodeDate(2026, 12, 18).Value);
  EXPECT_DOUBLE_EQ(StrToDateTime("18-12-2026 14.30").Value, At(2026, 12, 18, 14, 30).Value);
  TDateTime out;
  EXPECT_FALSE(TryStrToDate("18/12/2026", out));
  EXPECT_FALSE(TryStrToDateTime("18-12-2026 14:30", out));
  fs.ShortDateFormat = "mm/dd/yyyy";
  // The month-first format has no effect on reading: 12-18 would need an eighteenth month and is
  // refused, while 01-02 is 1 February.
  EXPECT_FALSE(TryStrToDate("12-18-2026", out));
  EXPECT_EQ(StrToDate("01-02-2027").Value, EncodeDate(2027, 2, 1).Value);
}

TEST_F(DateTimeText, TextFormsReadBack) {
  // The values fall on whole seconds because the default text form writes no milliseconds and
  // would lose them.
  for (const TDateTime t : {At(2026, 12, 18), At(2026, 12, 18, 14, 30), At(1999, 1, 31, 23, 59, 59),
                            At(2077, 7, 4, 0, 0, 1)}) {
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(t)).Value, t.Value) << DateTimeToStr(t);
    EXPECT_EQ(StrToDate(DateToStr(t)).Value, DateOf(t).Value) << DateToStr(t);
  }
}

}  // namespace
}  // namespace mac
