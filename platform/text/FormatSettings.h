#pragma once
#include <string>

namespace mac {

// One global set of format settings, set by the host from its configuration; pt-BR by default.
struct TFormatSettings {
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  // A year typed with one or two digits lands in the hundred years that start this many years
  // before the current one (with 50 in 2026: 76..99 -> 1976..1999, 00..75 -> 2000..2075).
  // 0 puts it in the current century.
  int TwoDigitYearCenturyWindow = 50;
};

TFormatSettings& FormatSettings();

}  // namespace mac
