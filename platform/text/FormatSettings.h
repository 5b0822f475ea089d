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
};

TFormatSettings& FormatSettings();

}  // namespace mac
