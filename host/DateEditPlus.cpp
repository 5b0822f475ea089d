/*
 * Reads and shows a date through a masked edit whose text is the one source of the day. Date,
 * DayName and the colour parse that text anew, so no stored day has to follow the typing. Only the
 * time of day lives outside the text, in time_, which SetDate sets and Date adds back.
 */
#include "host/DateEditPlus.h"

#include <cmath>
#include <optional>

#include "host/MensErro.h"
#include "platform/text/Convert.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

// The mask keeps its separators (the settings' date separator) in the text: "dd/mm/yyyy"
// once every digit is typed.
constexpr const char* kDateMask = "99/99/9999;1;_";

// Blanks around the digits are trimmed: "5 " gives 5, while "" and "1 2" give none.
std::optional<int> Number(std::string_view digits) {
  const std::string s = Trim(digits);
  if (s.empty()) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The day of a text "dd/mm/yyyy" as the mask stores it (with the settings' date separator);
// a two-digit year is of this century.
std::optional<TDateTime> ParseDate(const std::string& text) {
  const char sep = FormatSettings().DateSeparator;
  // Eight characters is the shortest form, "05/03/24"; the year starts at index 6.
  if (text.size() < 8 || text[2] != sep || text[5] != sep) return std::nullopt;
  const auto day = Number(std::string_view(text).substr(0, 2));
  const auto month = Number(std::string_view(text).substr(3, 2));
  const std::string yearText = Trim(std::string_view(text).substr(6));
  const auto year = Number(yearText);
  // A year of one or three digits counts as half typed, so "05/03/202" is no date.
  if (!day || !month || !year || (yearText.size() != 2 && yearText.size() != 4)) return std::nullopt;
  TDateTime out;
  if (!TryEncodeDate(yearText.size() == 2 ? 2000 + *year : *year, *month, *day, out))
    return std::nullopt;
  return out;
}

}  // namespace

TDateEditPlus::TDateEditPlus(TComponent* owner) : TMaskEdit(owner) {
  SetEditMask(kDateMask);
  nomeSemana_.Assign({"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"});
}

TDateTime TDateEditPlus::Date() const {
  const auto d = ParseDate(Text());
  if (!d) return TDateTime(0);
  return TDateTime(d->Value + (saveTime_ ? time_ : 0.0));
}

void TDateEditPlus::SetDate(TDateTime d) {
  const double day = std::floor(d.Value);
  // 45000.75 splits into day 45000 and time 0.75. Set before the null test, so the null date also
  // clears the time kept earlier.
  time_ = d.Value - day;
  if (d.Value == 0) {
    SetText("");
    return;
  }
  // Digits only: the mask puts its separators in.
  SetText(FormatDateTime("ddmmyyyy", TDateTime(day)));
}

bool TDateEditPlus::IsValidDate() const { return ParseDate(Text()).has_value(); }

void TDateEditPlus::CheckValidDate() {
  if (Text().empty() || IsValidDate()) return;
  // Focus moves first, because the error report ends in an abort.
  if (CanFocus()) SetFocus();
  MensErro(Text() + " não é uma data válida.", true);
}

std::string TDateEditPlus::DayName() const {
  const auto d = ParseDate(Text());
  if (!d) return {};
  // DayOfWeek gives 1 for Sunday, hence index 0; a shortened name list yields an empty name.
  const int index = DayOfWeek(*d) - 1;
  return index < nomeSemana_.Count() ? nomeSemana_[index] : std::string();
}

void TDateEditPlus::SetValidDateColor(TColor c) {
  validDateColor_ = c;
  UpdateColor();
}

void TDateEditPlus::Change() {
  UpdateColor();
  TMaskEdit::Change();
}

void TDateEditPlus::UpdateColor() {
  const TColor wanted = IsValidDate() ? validDateColor_ : clWindowText;
  // Written only on a difference, so typing that leaves the colour alone does not touch the font.
  if (static_cast<const TControl&>(*this).Font().Color() != wanted) Font().SetColor(wanted);
}

}  // namespace mac
