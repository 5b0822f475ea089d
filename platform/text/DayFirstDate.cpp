/*
 * Reads dates and times with a cursor that only moves forward. The public functions trim the text,
 * let ReadDate and then, if anything is left, ReadTime consume their parts, and accept the result
 * only when the cursor has reached the end. A text that does not fit gives an empty optional,
 * which the callers in Convert.h turn into false or an EConvertError.
 */
#include "platform/text/DayFirstDate.h"

#include <cctype>
#include <string>

#include "platform/text/Calendar.h"
#include "platform/text/Convert.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

// A cursor over the text being read as a date or a time.
struct Reader {
  std::string_view Text;
  std::size_t Pos = 0;

  bool AtEnd() const { return Pos >= Text.size(); }
  bool Take(char c) {
    if (AtEnd() || Text[Pos] != c) return false;
    ++Pos;
    return true;
  }
  // The separator wanted, or with kAnySeparator the punctuation character found (once fixed,
  // the same one is wanted again).
  bool TakeSeparator(char& separator) {
    if (separator != kAnySeparator) return Take(separator);
    if (AtEnd() || !std::ispunct(static_cast<unsigned char>(Text[Pos]))) return false;
    separator = Text[Pos++];
    return true;
  }
  // A run of 1 to maxDigits digits; its length in `digits`.
  bool Number(int& value, int& digits, int maxDigits) {
    value = 0;
    digits = 0;
    while (!AtEnd() && IsDigit(static_cast<unsigned char>(Text[Pos])) && digits < maxDigits) {
      value = value * 10 + (Text[Pos] - '0');
      ++digits;
      ++Pos;
    }
    // A digit still waiting means the run was too long: "123" with maxDigits 2 fails instead of
    // being read as 12 with a 3 left over.
    return digits > 0 && (AtEnd() || !IsDigit(static_cast<unsigned char>(Text[Pos])));
  }
  void SkipBlanks() {
    while (!AtEnd() && Text[Pos] == ' ') ++Pos;
  }
};

std::optional<TDateTime> ReadDate(Reader& r, char separator) {
  int values[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  for (; count < 3; ++count) {
    // A missing second separator ends the date without an error, which lets "18/12 14:30" go on to
    // its time. In "18/12-2026" the '-' is left unread and the caller refuses the text.
    if (count > 0 && !r.TakeSeparator(separator)) break;
    if (!r.Number(values[count], digits[count], count < 2 ? 2 : 4)) return std::nullopt;
  }
  if (count < 2) return std::nullopt;
  // Day and month alone are a day of the current year.
  const int year = count == 2 ? FromDayNumber(Date())->Year : digits[2] <= 2 ? ExpandTwoDigitYear(values[2]) : values[2];
  TDateTime out;
  // Each number was only limited in digits so far; this is where a date such as 31/02 is refused.
  if (!TryEncodeDate(year, values[1], values[0], out)) return std::nullopt;
  return out;
}

std::optional<double> ReadTime(Reader& r, char separator) {
  int h = 0;
  int n = 0;
  int s = 0;
  int ms = 0;
  int digits = 0;
  if (!r.Number(h, digits, 2) || !r.TakeSeparator(separator) || !r.Number(n, digits, 2)) return std::nullopt;
  if (r.Take(separator)) {
    if (!r.Number(s, digits, 2)) return std::nullopt;
    if (r.Take('.')) {
      if (!r.Number(ms, digits, 3)) return std::nullopt;
      // The digits are a decimal fraction of a second, so they are scaled by their count: ".5" is
      // 500 ms and ".05" is 50 ms.
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  // Checked before EncodeTime, which would throw on these values where a reader must return
  // nothing.
  if (h > 23 || n > 59 || s > 59) return std::nullopt;
  return EncodeTime(h, n, s, ms).Value;
}

}  // namespace

std::optional<TDateTime> ReadDayFirstDate(std::string_view text, char dateSeparator) {
  // The trimmed text needs a variable of its own, because the Reader holds only a view of it.
  const std::string t = Trim(text);
  Reader r{t};
  const std::optional<TDateTime> date = ReadDate(r, dateSeparator);
  if (!date || !r.AtEnd()) return std::nullopt;
  return date;
}

std::optional<TDateTime> ReadDayFirstDateTime(std::string_view text, char dateSeparator, char timeSeparator) {
  const std::string t = Trim(text);
  Reader r{t};
  const std::optional<TDateTime> date = ReadDate(r, dateSeparator);
  if (!date) return std::nullopt;
  if (r.AtEnd()) return date;
  // At least one blank must part date and time, so "18/12/2026T14:30" is refused.
  const std::size_t before = r.Pos;
  r.SkipBlanks();
  if (r.Pos == before) return std::nullopt;
  const std::optional<double> time = ReadTime(r, timeSeparator);
  if (!time || !r.AtEnd()) return std::nullopt;
  // Plain addition would be wrong before day 0, where the fraction counts by magnitude: day -36522
  // at 12:00 is -36522.5, not -36521.5.
  return WithTimeOfDay(*date, *time);
}

// Notes each part at its first appearance: "dd/mm/yyyy" gives "dmy", while "yyyy-mm-dd" gives
// "ymd" and "dd/mm" only "dm", both refused.
bool IsDayFirstDateFormat(std::string_view format) {
  std::string order;
  for (char c : format) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  return order == "dmy";
}

}  // namespace mac
