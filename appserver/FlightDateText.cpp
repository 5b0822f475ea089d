#include "appserver/FlightDateText.h"

#include <cctype>

#include "platform/text/Convert.h"
#include "platform/text/FormatSettings.h"

namespace mac::appserver {

namespace {

// The character that follows the first run of digits at or after `from`, when it can be a
// separator (no letter, digit, blank or control character); '\0' otherwise.
char SeparatorAfterDigits(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == from || i >= text.size()) return '\0';
  const auto c = static_cast<unsigned char>(text[i]);
  return std::ispunct(c) ? static_cast<char>(c) : '\0';
}

}  // namespace

std::optional<TDateTime> ReadFlightDateText(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  TFormatSettings settings;
  settings.ShortDateFormat = "dd/mm/yyyy";
  settings.DateSeparator = SeparatorAfterDigits(text, start);
  if (settings.DateSeparator == '\0') return std::nullopt;
  const std::size_t blank = text.find(' ', start);
  if (blank != std::string_view::npos) {
    const std::size_t time = text.find_first_not_of(' ', blank);
    if (time != std::string_view::npos) settings.TimeSeparator = SeparatorAfterDigits(text, time);
    if (settings.TimeSeparator == '\0') return std::nullopt;
  }
  TDateTime date;
  if (!TryStrToDateTime(text, date, settings)) return std::nullopt;
  return date;
}

}  // namespace mac::appserver
