// Day numbers and their text forms in the platform's format settings.
#include <cmath>
#include <ctime>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/text/Calendar.h"
#include "platform/text/Convert.h"
#include "platform/text/DayFirstDate.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

// The civil date and time of a day number, which must lie in the calendar.
CivilDateTime Civil(TDateTime d) {
  const std::optional<CivilDateTime> c = FromDayNumber(d);
  if (!c) throw EConvertError("A data está fora dos anos 1 a 9999");
  return *c;
}

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// Years before 1000 keep four digits, so that the text reads back as the same year.
std::string FourDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

// The year of the local date, since Date goes through Now.
int CurrentYear() {
  int y = 0;
  int m = 0;
  int d = 0;
  DecodeDate(Date(), y, m, d);
  return y;
}

}  // namespace

// On failure `out` keeps its former value, so a caller may look at it only after true.
bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  const std::optional<TDateTime> d = ToDayNumber({.Year = year, .Month = month, .Day = day});
  if (!d) return false;
  out = *d;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d))
    throw EConvertError("Data inválida: dia " + std::to_string(day) + ", mês " +
                        std::to_string(month) + ", ano " + std::to_string(year));
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999)
    throw EConvertError("Hora inválida: " + TwoDigits(hour) + ":" + TwoDigits(min) + ":" +
                        TwoDigits(sec));
  // Whole milliseconds are added up first and divided once, so only one rounding takes place:
  // 12:00 is 43,200,000 / 86,400,000 = 0.5.
  const long long ms = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
  return TDateTime(static_cast<double>(ms) / 86'400'000.0);
}

void DecodeDate(TDateTime d, int& year, int& month, int& day) {
  const CivilDateTime c = Civil(d);
  year = c.Year;
  month = c.Month;
  day = c.Day;
}

void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec) {
  const CivilDateTime c = Civil(d);
  hour = c.Hour;
  min = c.Minute;
  sec = c.Second;
  msec = c.Millisecond;
}

// DateOf comes first so that the number is whole before the cast, and a time that rounds up to
// midnight already counts as the next day.
int DayOfWeek(TDateTime d) {
  // Day 0 was a Saturday.
  const auto day = static_cast<long long>(DateOf(d).Value);
  // The + 7 keeps the sum from going negative for days before day 0, whose remainder is negative
  // in C++. Day 0 gives 13 % 7 + 1 = 7, Saturday; day 1 gives 1, Sunday; day -1 gives 12 % 7 + 1 =
  // 6, Friday.
  return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

TDateTime DateOf(TDateTime d) {
  const CivilDateTime c = Civil(d);
  // The optional can be read unchecked: Civil has already thrown for a number outside the
  // calendar, so these parts form a valid date.
  return *ToDayNumber({.Year = c.Year, .Month = c.Month, .Day = c.Day});
}

int ExpandTwoDigitYear(int year) { return ExpandTwoDigitYear(year, CurrentYear()); }

// Puts the year in the century of the window's first year, then moves it on by 100 if it falls
// before that year. With currentYear 2026 and a window of 50 the start is 1976: 80 becomes 1980,
// while 30 becomes 1930 and then 2030. With a window of 0 the year stays in the current century.
int ExpandTwoDigitYear(int year, int currentYear) {
  const int window = FormatSettings().TwoDigitYearCenturyWindow;
  const int start = currentYear - window;
  int y = year + start / 100 * 100;
  if (window > 0 && y < start) y += 100;
  return y;
}

// Walks the pattern once, each turn taking a quoted text, a separator, a literal character or a
// run of one field letter. The day number is decoded a single time, so all fields come from the
// same rounded moment.
std::string FormatDateTime(std::string_view format, TDateTime d) {
  const TFormatSettings& fs = FormatSettings();
  const CivilDateTime when = Civil(d);

  std::string out;
  bool afterHour = false;  // an 'm' right after an hour means minutes
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // Setting this bit lowers an ASCII letter, so "DD" and "dd" are the same field; literals are
    // still copied from c.
    const char l = static_cast<char>(c | 0x20);
    if (c == '"' || c == '\'') {
      const std::size_t end = format.find(c, i + 1);
      // A quote that is never closed runs to the end of the pattern; i then passes the size and
      // the loop ends.
      const std::size_t stop = end == std::string_view::npos ? format.size() : end;
      out += format.substr(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (c == '/' || c == ':') {
      out += c == '/' ? fs.DateSeparator : fs.TimeSeparator;
      ++i;
      continue;
    }
    if (l != 'd' && l != 'm' && l != 'y' && l != 'h' && l != 'n' && l != 's' && l != 'z') {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() && (format[i + run] | 0x20) == l) ++run;
    i += run;
    const bool two = run >= 2;
    auto number = [&](int v) { out += two ? TwoDigits(v) : std::to_string(v); };
    switch (l) {
      case 'd': number(when.Day); break;
      case 'm': number(afterHour ? when.Minute : when.Month); break;
      // One or two letters give the year within its century, three or more the full year: 2026 is
      // "26" for "yy" and "2026" for "yyyy".
      case 'y': out += run <= 2 ? TwoDigits(when.Year % 100) : FourDigits(when.Year); break;
      case 'h': number(when.Hour); break;
      case 'n': number(when.Minute); break;
      case 's': number(when.Second); break;
      // Only 'z' gets here, as the filter above passes no other letter without a case. 5 ms is
      // "005" for "zzz" and "5" for a shorter run.
      default: {
        const std::string ms = std::to_string(when.Millisecond);
        out += run >= 3 ? std::string(3 - ms.size(), '0') + ms : ms;
        break;
      }
    }
    // Separators, quotes and literals skip this line, so the hour is still remembered across the
    // ':' of "hh:mm". Any other field clears it: in "hh:mm dd/mm" the first "mm" is minutes and
    // the second the month.
    afterHour = l == 'h';
  }
  return out;
}

std::string DateToStr(TDateTime d) { return FormatDateTime(FormatSettings().ShortDateFormat, d); }

std::string TimeToStr(TDateTime d) { return FormatDateTime(FormatSettings().LongTimeFormat, d); }

std::string DateTimeToStr(TDateTime d) {
  // Midnight is judged by the decoded parts, not by the fraction: a time that rounds up to
  // midnight shows as the next day alone, and DateToStr rounds the same way.
  const CivilDateTime c = Civil(d);
  if (c.Hour == 0 && c.Minute == 0 && c.Second == 0 && c.Millisecond == 0) return DateToStr(d);
  return DateToStr(d) + " " + TimeToStr(d);
}

bool TryStrToDate(std::string_view s, TDateTime& out) {
  const std::optional<TDateTime> d = ReadDayFirstDate(s, FormatSettings().DateSeparator);
  if (d) out = *d;
  return d.has_value();
}

bool TryStrToDateTime(std::string_view s, TDateTime& out) { return TryStrToDateTime(s, out, FormatSettings()); }

// The separators come from `fs`, but a year of one or two digits is still expanded with the global
// settings' window. `out` is written only on success.
bool TryStrToDateTime(std::string_view s, TDateTime& out, const TFormatSettings& fs) {
  const std::optional<TDateTime> d = ReadDayFirstDateTime(s, fs.DateSeparator, fs.TimeSeparator);
  if (d) out = *d;
  return d.has_value();
}

TDateTime StrToDate(std::string_view s) {
  TDateTime d;
  if (!TryStrToDate(s, d)) throw EConvertError("'" + std::string(s) + "' não é uma data válida");
  return d;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime d;
  if (!TryStrToDateTime(s, d))
    throw EConvertError("'" + std::string(s) + "' não é uma data e hora válida");
  return d;
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  const TDateTime day = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  // A leap second reads as the last second of its minute.
  const TDateTime time = EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec,
                                    static_cast<int>(ts.tv_nsec / 1'000'000));
  return WithTimeOfDay(day, time.Value);
}

TDateTime Date() { return DateOf(Now()); }

}  // namespace mac
