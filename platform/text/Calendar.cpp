/*
 * Converts between civil dates with times and day numbers, leaning on the chrono calendar for the
 * date part. Both directions count whole days from day zero and milliseconds within the day, and
 * both give nothing for a date outside the years 1 to 9999. The sign belongs to the day alone, so
 * the time is handled as a magnitude.
 */
#include "platform/text/Calendar.h"

#include <chrono>
#include <cmath>

namespace mac {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr long long kMsPerDay = 86'400'000;
constexpr sys_days kDayZero{std::chrono::year{1899} / std::chrono::December / 30};
// Past this many days from day 0 lies no year of the calendar (and a double still holds the
// milliseconds exactly).
constexpr double kDaysBeyondTheCalendar = 4e6;

bool InCalendar(const year_month_day& ymd) {
  const int y = static_cast<int>(ymd.year());
  return ymd.ok() && y >= 1 && y <= 9999;
}

}  // namespace

std::optional<TDateTime> ToDayNumber(const CivilDateTime& c) {
  // Checked before the casts to unsigned: chrono keeps months and days in a small type, where a
  // value out of range need not survive and could turn into a valid one.
  if (c.Month < 1 || c.Month > 12 || c.Day < 1 || c.Day > 31) return std::nullopt;
  const year_month_day ymd{std::chrono::year{c.Year}, std::chrono::month{static_cast<unsigned>(c.Month)},
                           std::chrono::day{static_cast<unsigned>(c.Day)}};
  if (!InCalendar(ymd)) return std::nullopt;
  if (c.Hour < 0 || c.Hour > 23 || c.Minute < 0 || c.Minute > 59 || c.Second < 0 || c.Second > 59 ||
      c.Millisecond < 0 || c.Millisecond > 999)
    return std::nullopt;
  const auto day = static_cast<double>((sys_days{ymd} - kDayZero).count());
  const long long ms = ((c.Hour * 60LL + c.Minute) * 60 + c.Second) * 1000 + c.Millisecond;
  return WithTimeOfDay(TDateTime(day), static_cast<double>(ms) / static_cast<double>(kMsPerDay));
}

std::optional<CivilDateTime> FromDayNumber(TDateTime d) {
  if (!std::isfinite(d.Value)) return std::nullopt;
  const double whole = std::trunc(d.Value);
  // Also keeps the cast to an integer below within range.
  if (std::fabs(whole) > kDaysBeyondTheCalendar) return std::nullopt;
  auto day = static_cast<long long>(whole);
  // -1.25 gives day -1 and 0.25, that is 21,600,000 ms: 29/12/1899 at 06:00.
  long long ms = std::llround(std::fabs(d.Value - whole) * static_cast<double>(kMsPerDay));
  // Rounding can reach a full day. The next day is one up on either side of day 0, as the time
  // runs forward there too.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++day;
  }
  const year_month_day ymd{kDayZero + days{day}};
  if (!InCalendar(ymd)) return std::nullopt;
  CivilDateTime c;
  c.Year = static_cast<int>(ymd.year());
  c.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.Millisecond = static_cast<int>(ms % 1000);
  c.Second = static_cast<int>(ms / 1000 % 60);
  c.Minute = static_cast<int>(ms / 60'000 % 60);
  c.Hour = static_cast<int>(ms / 3'600'000);
  return c;
}

TDateTime WithTimeOfDay(TDateTime date, double time) {
  const double day = std::trunc(date.Value);
  // Adding 0.25 to day -2 would give -1.75, which reads as day -1 at 18:00.
  return TDateTime(day < 0 ? day - time : day + time);
}

}  // namespace mac
