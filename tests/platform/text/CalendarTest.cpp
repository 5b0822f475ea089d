// The one calendar: day numbers and the civil dates and times they stand for.
#include "platform/text/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mac {
namespace {

// One millisecond as a fraction of a day, which has 86,400,000 of them.
constexpr double kMs = 1.0 / 86'400'000;

TEST(Calendar, DatesAndTimesRoundTripAcrossDayZeroAndAtBothEnds) {
  // Day numbers worked out apart from the code: before day 0 the days count down and the
  // time of day is the fraction's magnitude.
  const struct {
    CivilDateTime civil;
    // For example, -1.25 is day -1, 1899-12-29, at a quarter of the day, 06:00. It is not 18:00 of
    // the day before, as plain subtraction would suggest.
    double day;
  } cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, -693593},
      {{1, 1, 1, 12, 0, 0, 0}, -693593.5},
      {{1800, 1, 1, 12, 0, 0, 0}, -36522.5},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
      {{1899, 12, 29, 23, 59, 59, 999}, -1 - 86'399'999 * kMs},
      {{1899, 12, 30, 0, 0, 0, 0}, 0},
      {{1899, 12, 30, 12, 0, 0, 0}, 0.5},
      {{1899, 12, 31, 18, 0, 0, 0}, 1.75},
      {{2026, 12, 18, 14, 30, 0, 250}, 46374 + (14.5 * 3'600'000 + 250) * kMs},
      {{9999, 12, 31, 0, 0, 0, 0}, 2958465},
      {{9999, 12, 31, 23, 59, 59, 999}, 2958465 + 86'399'999 * kMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    const std::optional<TDateTime> day = ToDayNumber(c.civil);
    ASSERT_TRUE(day);
    // The tolerance of 1e-9 day is about 0.09 ms, so a result that is off by a whole millisecond
    // fails.
    EXPECT_NEAR(day->Value, c.day, 1e-9);
    EXPECT_EQ(FromDayNumber(TDateTime(c.day)), c.civil);
    EXPECT_EQ(FromDayNumber(*day), c.civil);
  }
}

TEST(Calendar, ATimeThatRoundsUpToMidnightIsTheNextDaysStartOnEitherSideOfDayZero) {
  EXPECT_EQ(FromDayNumber(TDateTime(-1 - 0.9999999999)), (CivilDateTime{1899, 12, 30}));
  EXPECT_EQ(FromDayNumber(TDateTime(0.9999999999)), (CivilDateTime{1899, 12, 31}));
  EXPECT_EQ(FromDayNumber(TDateTime(-2 - 0.9999999999)), (CivilDateTime{1899, 12, 29}));
}

TEST(Calendar, NothingOutsideTheCalendarOrTheDay) {
  // Fields beyond their range, such as 60 seconds or 1000 ms, are refused and not carried into the
  // next unit.
  const CivilDateTime bad[] = {{0, 12, 31},           {10000, 1, 1},        {2026, 2, 29},
                               {2026, 13, 1},         {2026, 0, 1},         {2026, 4, 31},
                               {2026, 1, 1, 24},      {2026, 1, 1, 0, 60},  {2026, 1, 1, 0, 0, 60},
                               {2026, 1, 1, 0, 0, 0, 1000}, {2026, 1, 1, -1}};
  for (const CivilDateTime& c : bad) EXPECT_FALSE(ToDayNumber(c)) << c.Year << "-" << c.Month << "-" << c.Day;
  // The huge values, NaN and infinity need a range check before any conversion to an integer,
  // which C++ leaves undefined for them.
  for (double d : {-693594.0, 2958466.0, 2958465 + 0.9999999999, 1e300, -1e300,
                   std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(FromDayNumber(TDateTime(d))) << d;
}

// Before day 0 the time is subtracted: -36522 with 0.5 gives -36522.5, noon of 1800-01-01. In the
// last case -1.75 is cut towards zero to -1, and half a day makes it -1.5; rounding down would
// have landed on day -2.
TEST(Calendar, ATimeOfDayGoesWithTheDateOnEitherSideOfDayZero) {
  EXPECT_EQ(WithTimeOfDay(TDateTime(-36522), 0.5).Value, -36522.5);
  EXPECT_EQ(WithTimeOfDay(TDateTime(46374), 0.5).Value, 46374.5);
  EXPECT_EQ(WithTimeOfDay(TDateTime(0), 0.25).Value, 0.25);
  // A date that carries a time already keeps only its day.
  EXPECT_EQ(WithTimeOfDay(TDateTime(-1.75), 0.5).Value, -1.5);
}

}  // namespace
}  // namespace mac
