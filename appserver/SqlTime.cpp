/*
 * Turns flight dates between TDateTime, SQL text and ISO text; the two texts differ in the
 * separator at index 10, a space or a 'T'. SqlTimestampToIso skips TDateTime: it checks the
 * characters by position, then rewrites the text. The fields have fixed widths, so whole-second
 * SQL texts sort in time order, which suits the bounds WholeDay builds.
 */
#include "appserver/SqlTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

std::string ToSqlTimestamp(TDateTime d) {
  std::string text = IsoDateTime(d);
  text[10] = ' ';
  return text;
}

TDateTime FromSqlTimestamp(std::string_view text) {
  std::string iso(text.substr(0, 19));
  if (iso.size() == 19 && iso[10] == ' ') iso[10] = 'T';
  return ParseIsoDateTime(iso);
}

namespace {

// Does no bounds check: the caller makes sure that from + count lies within the text.
bool Digits(std::string_view s, std::size_t from, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 to index the table. February 2000 gets 29 days, 1900 only 28: it
  // divides by 100 but not by 400.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS', then at most a fraction of digits.
bool IsSqlTimestamp(std::string_view s) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The size is tested before any index is read, and the month's range before DaysInMonth uses it.
  if (s.size() < 10 || !Digits(s, 0, 4, year) || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
      !Digits(s, 8, 2, day) || year < 1 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  if (s.size() == 10) return true;
  if (s.size() < 19 || s[10] != ' ' || !Digits(s, 11, 2, hour) || s[13] != ':' || !Digits(s, 14, 2, minute) ||
      s[16] != ':' || !Digits(s, 17, 2, second) || hour > 23 || minute > 59 || second > 59)
    return false;
  if (s.size() == 19) return true;
  if (s[19] != '.' || s.size() == 20) return false;
  for (const char c : s.substr(20))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void SqlTimestampToIso(std::string_view text, std::string& iso) {
  if (!IsSqlTimestamp(text)) {
    std::string shown(text.substr(0, 19));
    if (shown.size() > 10 && shown[10] == ' ') shown[10] = 'T';
    throw EConvertError("'" + shown + "' não é uma data no formato AAAA-MM-DDTHH:MM:SS");
  }
  // Fractions of a second are dropped, as FromSqlTimestamp drops them.
  iso.assign(text.substr(0, 19));
  // A bare date means midnight, and gets its time first so that index 10 exists to be overwritten.
  if (iso.size() == 10) iso += " 00:00:00";
  iso[10] = 'T';
}

std::string UtcNowSqlTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds: 1700000123456 ms leaves 456.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return text;
}

DayRange WholeDay(TDateTime d) {
  const TDateTime day = DateOf(d);
  DayRange range{ToSqlTimestamp(day), {}};
  // 31/12/9999 has no next day to end its window: it ends at the finest time either database
  // keeps, which leaves out no time a flight can have.
  static const double kLastDay = EncodeDate(9999, 12, 31).Value;
  // 2024-05-01 15:30 gives From '2024-05-01 00:00:00' and To '2024-05-02 00:00:00'.
  range.To = day.Value < kLastDay ? ToSqlTimestamp(TDateTime(day.Value + 1.0))
                                  : range.From.substr(0, 10) + " 23:59:59.999999";
  return range;
}

}  // namespace mac::appserver
