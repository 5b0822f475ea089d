#include "host/DateEditPlus.h"

#include <cmath>
#include <optional>

#include "host/MensErro.h"
#include "platform/text/Convert.h"
#include "platform/text/DayFirstDate.h"
#include "platform/text/FormatSettings.h"

namespace mac {

namespace {

// The mask keeps its separators (the settings' date separator) in the text: "dd/mm/yyyy"
// once every digit is typed.
constexpr const char* kDateMask = "99/99/9999;1;_";

// The day of the text once the mask is filled in: "dd/mm/yy" or "dd/mm/yyyy" (with the
// settings' date separator), read as every date is.
std::optional<TDateTime> ParseDate(const std::string& text) {
  if (text.size() != 8 && text.size() != 10) return std::nullopt;
  return ReadDayFirstDate(text, FormatSettings().DateSeparator);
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
