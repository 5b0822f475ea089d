#pragma once
// The boxes the dialog service shows, as state machines that any device draws: a message box
// with its buttons and the lookup pick list keep their state and answer keys; the busy
// indicator's texts.
#include <optional>
#include <string>
#include <vector>

#include "hostapp/InputEvent.h"
#include "hostapp/KeyTable.h"
#include "platform/ui/Dialogs.h"

namespace mac::hostapp {

// "Aviso", "Erro", "Informação", "Confirmação"; the application's title for a custom box.
std::string MessageTitle(TMsgDlgType t);

class MessageBoxState {
public:
  MessageBoxState(std::string text, TMsgDlgType type, TMsgDlgButtons buttons);
  const std::string& Text() const { return text_; }
  TMsgDlgType Type() const { return type_; }
  const std::vector<TMsgDlgBtn>& Buttons() const { return buttons_; }
  int Focus() const { return focus_; }
  // The answer once a key chose a button: Enter or Space the focused one, a button's first
  // letter that one, Esc the box's cancel (Cancelar, else Não, else OK).
  std::optional<TModalResult> HandleKey(const InputEvent& in);
  // The keys HandleKey answers, for the status line.
  std::vector<KeyHint> KeyHints() const;

private:
  std::string text_;
  TMsgDlgType type_;
  std::vector<TMsgDlgBtn> buttons_;
  int focus_ = 0;
};

class PickListState {
public:
  PickListState(std::string title, std::vector<std::string> columns, TPickRows rows);
  const std::string& Title() const { return title_; }
  const std::vector<std::string>& Columns() const { return columns_; }
  const TPickRows& Rows() const { return rows_; }
  int Highlight() const { return highlight_; }
  int Top() const { return top_; }
  // Rows on screen, which PgUp/PgDn move by; set by the device from the room the box has
  // (the highlighted row stays in view).
  int PageRows() const { return pageRows_; }
  void SetPageRows(int rows);
  enum class Outcome { Open, Picked, Cancelled };
  // Picked: the highlighted row is the pick.
  Outcome HandleKey(const InputEvent& in);
  static std::vector<KeyHint> KeyHints();

private:
  void Move(int to);
  std::string title_;
  std::vector<std::string> columns_;
  TPickRows rows_;
  int highlight_ = 0;
  int top_ = 0;
  int pageRows_ = 1;
};

// What the busy indicator says: "Aguarde..." with what the call does, in words true for every
// use of the kind.
std::string BusyText(int kind);
// The busy box shows the time from this many seconds on.
inline constexpr int kBusyClockAfterSeconds = 3;
// How long the call has waited and when it gives up; empty before kBusyClockAfterSeconds.
std::string BusyClockText(int elapsedSeconds, int limitSeconds);

}  // namespace mac::hostapp
