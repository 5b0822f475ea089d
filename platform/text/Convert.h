#pragma once
// Number and date conversions in the platform's format settings.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Types.h"
#include "platform/text/FormatSettings.h"

namespace mac {

// General form, 15 significant digits, the decimal separator of the settings, no thousands
// separator: 15 -> "15", 12.5 -> "12,5", 1e20 -> "1E20".
std::string FloatToStr(double v);
// Patterns of '0', '#', '.', ',', quoted or other literal characters passed through, and up to
// three ';' sections (positive; negative; zero). '%' is a literal and does not scale.
// "1:0" with 3.6 gives "1:4"; "0.00%" with 12.5 gives "12,50%".
std::string FormatFloat(std::string_view pattern, double v);
// Accepts the settings' decimal separator (no other), an optional sign and exponent;
// raises EConvertError on anything else, with the text in the message.
double StrToFloat(std::string_view s);
std::optional<double> TryStrToFloat(std::string_view s);
std::optional<double> TryStrToFloat(std::string_view s, const TFormatSettings& settings);

// Day numbers.
TDateTime EncodeDate(int year, int month, int day);  // EConvertError on an invalid date
TDateTime EncodeTime(int hour, int min, int sec, int msec = 0);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime d);  // 1 = Sunday .. 7 = Saturday
TDateTime DateOf(TDateTime d);  // the date without its time
bool TryEncodeDate(int year, int month, int day, TDateTime& out);

// Format with "dd", "d", "mm", "m", "yyyy", "yy", "hh", "h", "nn", "n", "ss", "s", and the
// separators '/' and ':' replaced by those of the settings; other characters as they stand.
std::string FormatDateTime(std::string_view format, TDateTime d);
std::string DateToStr(TDateTime d);
std::string TimeToStr(TDateTime d);
// The short date, then a blank and the long time unless the time is midnight.
std::string DateTimeToStr(TDateTime d);
// Read day first (DayFirstDate.h) with the settings' separators; EConvertError on a bad text.
TDateTime StrToDate(std::string_view s);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& out);
bool TryStrToDateTime(std::string_view s, TDateTime& out);
// The same in the given settings instead of the global ones.
bool TryStrToDateTime(std::string_view s, TDateTime& out, const TFormatSettings& settings);

// A year read with one or two digits, placed by the settings' century window around this
// year (or around the given one).
int ExpandTwoDigitYear(int year);
int ExpandTwoDigitYear(int year, int currentYear);

TDateTime Now();
TDateTime Date();

}  // namespace mac
