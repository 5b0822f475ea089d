// Dates as remote calls carry them: "YYYY-MM-DDTHH:MM:SS" in local time, with milliseconds
// when there are any, converted by the platform's one calendar.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Calendar.h"

namespace mac {

namespace {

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
  const std::optional<CivilDateTime> c = FromDayNumber(d);
  if (!c) throw EConvertError("A data está fora dos anos 1 a 9999");
  std::string out;
  out.reserve(23);
  AppendDigits(out, c->Year, 4);
  out += '-';
  AppendDigits(out, c->Month, 2);
  out += '-';
  AppendDigits(out, c->Day, 2);
  out += 'T';
  AppendDigits(out, c->Hour, 2);
  out += ':';
  AppendDigits(out, c->Minute, 2);
  out += ':';
  AppendDigits(out, c->Second, 2);
  if (c->Millisecond != 0) {
    out += '.';
    AppendDigits(out, c->Millisecond, 3);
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
  const std::optional<TDateTime> d = ToDayNumber({year, month, day, hour, minute, second, ms});
  if (!d) BadIsoText(s);
  return *d;
}

}  // namespace mac
