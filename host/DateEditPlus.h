#pragma once
// A date edit: dd/mm/yyyy typed with or without the separators.
#include <string>

#include "platform/core/Types.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Strings.h"

namespace mac {

class TDateEditPlus : public TMaskEdit {
public:
  explicit TDateEditPlus(TComponent* owner);

  // The date typed; the null date (day 0) for an empty edit or a text that is no date, so
  // that a read sent with it finds nothing rather than failing. With SaveTime the time of
  // day given to SetDate is kept.
  TDateTime Date() const;
  // Shows the date; the null date empties the edit.
  void SetDate(TDateTime d);
  // Whether the text is a date (an empty edit is none).
  bool IsValidDate() const;
  // A text that is not empty and no date: focuses the edit, shows "<text> não é uma data
  // válida." as an error and aborts silently. An empty edit passes (whether a date must be
  // given is the screen's check).
  void CheckValidDate();

  // Weekday names, Sunday first; DayName gives the one of the date typed (empty for none).
  TStrings& NomeSemana() { return nomeSemana_; }
  std::string DayName() const;
  // Colour of the text while it is a valid date; the window-text colour otherwise.
  TColor ValidDateColor() const { return validDateColor_; }
  void SetValidDateColor(TColor c);
  bool SaveTime() const { return saveTime_; }
  void SetSaveTime(bool b) { saveTime_ = b; }

protected:
  void Change() override;

private:
  void UpdateColor();
  TStrings nomeSemana_;
  TColor validDateColor_ = clWindowText;
  bool saveTime_ = true;
  double time_ = 0;  // fraction of a day kept from SetDate
};

}  // namespace mac
