// Dates as remote calls carry them: "YYYY-MM-DDTHH:MM:SS" in local time, with milliseconds
// when there are any. Every date of a packet passes through here, so the calendar is worked
// out directly rather than through a general date library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonWriter.h"

namespace mac {

namespace {

// Day number 0 is 1899-12-30, 25569 days before 1970-01-01.
constexpr std::int64_t kDayNumberOfUnixEpoch = 25569;
constexpr std::int64_t kMsPerDay = 86'400'000;

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back (the
// well-known era arithmetic: 400-year eras of 146097 days, years starting in March).
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

void AppendDigits(std::string& out, int value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

// Reads exactly `width` digits at pos; false when any is no digit.
bool ReadDigits(std::string_view s, std::size_t pos, int width, int& value) {
  if (pos + static_cast<std::size_t>(width) > s.size()) return false;
  value = 0;
  for (int i = 0; i < width; ++i) {
    const char c = s[pos + static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

[[noreturn]] void BadIsoText(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' não é uma data no formato AAAA-MM-DDTHH:MM:SS");
}

// Milliseconds of a fraction of a second ".d...", rounded, but never up into the next second:
// the last second of 9999-12-31 would become a date past the calendar.
bool ReadFraction(std::string_view digits, int& ms) {
  if (digits.empty()) return false;
  double scale = 100, fraction = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    fraction += (c - '0') * scale;
    scale /= 10;
  }
  ms = static_cast<int>(std::min(999L, std::lround(fraction)));
  return true;
}

}  // namespace

std::string IsoDateTime(TDateTime d) {
  if (!std::isfinite(d.Value)) throw EConvertError("Um número não finito não é uma data");
  // The platform's day number counts days before 1899-12-30 downwards and keeps the time of
  // day as the absolute value of the fraction.
  const double wholeDays = std::trunc(d.Value);
  if (std::fabs(wholeDays) > 4e6) throw EConvertError("A data está fora dos anos 1 a 9999");
  auto ms = static_cast<std::int64_t>(std::llround(std::fabs(d.Value - wholeDays) * kMsPerDay));
  auto days = static_cast<std::int64_t>(wholeDays);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++days;
  }
  int year = 0, month = 0, day = 0;
  CivilFromDays(days - kDayNumberOfUnixEpoch, year, month, day);
  if (year < 1 || year > 9999) throw EConvertError("A data está fora dos anos 1 a 9999");
  std::string out;
  out.reserve(23);
  AppendDigits(out, year, 4);
  out += '-';
  AppendDigits(out, month, 2);
  out += '-';
  AppendDigits(out, day, 2);
  out += 'T';
  AppendDigits(out, static_cast<int>(ms / 3'600'000), 2);
  out += ':';
  AppendDigits(out, static_cast<int>(ms / 60'000 % 60), 2);
  out += ':';
  AppendDigits(out, static_cast<int>(ms / 1000 % 60), 2);
  if (ms % 1000 != 0) {
    out += '.';
    AppendDigits(out, static_cast<int>(ms % 1000), 3);
  }
  return out;
}

TDateTime ParseIsoDateTime(std::string_view s) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  if (s.size() < 10 || !ReadDigits(s, 0, 4, year) || s[4] != '-' || !ReadDigits(s, 5, 2, month) ||
      s[7] != '-' || !ReadDigits(s, 8, 2, day))
    BadIsoText(s);
  if (s.size() > 10) {
    if (s.size() < 19 || s[10] != 'T' || !ReadDigits(s, 11, 2, hour) || s[13] != ':' ||
        !ReadDigits(s, 14, 2, minute) || s[16] != ':' || !ReadDigits(s, 17, 2, second))
      BadIsoText(s);
    // Fractions of a second: milliseconds are kept, finer digits are rounded away.
    if (s.size() > 19 && (s[19] != '.' || !ReadFraction(s.substr(20), ms))) BadIsoText(s);
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    BadIsoText(s);
  const auto days = static_cast<double>(DaysFromCivil(year, month, day) + kDayNumberOfUnixEpoch);
  const double time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + ms) /
                      static_cast<double>(kMsPerDay);
  return TDateTime(days < 0 ? days - time : days + time);
}

}  // namespace mac
