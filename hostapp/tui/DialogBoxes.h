#pragma once
// The boxes the dialog service shows, centred over the screens: a message box with its
// buttons, the lookup pick list and the busy indicator. Each box keeps its own state and
// answers keys; painting it onto cells is separate from driving it.
#include <optional>
#include <string>
#include <vector>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/KeyMapping.h"
#include "hostapp/tui/StatusLine.h"
#include "platform/ui/Dialogs.h"

namespace mac::hostapp::tui {

// "Sim", "Não", "OK", "Cancelar", ...
const char* ButtonCaption(TMsgDlgBtn b);
// "Aviso", "Erro", "Informação", "Confirmação"; the application's title for a custom box.
std::string MessageTitle(TMsgDlgType t);
// The text broken into lines of at most width characters, at blanks where it can.
std::vector<std::string> WrapText(const std::string& text, int width);

class MessageBoxState {
public:
  MessageBoxState(std::string text, TMsgDlgType type, TMsgDlgButtons buttons);
  const std::vector<TMsgDlgBtn>& Buttons() const { return buttons_; }
  int Focus() const { return focus_; }
  // The answer once a key chose a button: Enter or Space the focused one, a button's first
  // letter that one, Esc the box's cancel (Cancelar, else Não, else OK).
  std::optional<TModalResult> HandleKey(const TerminalInput& in);
  // The keys HandleKey answers, for the status line.
  std::vector<KeyHint> KeyHints() const;
  void Paint(CellBuffer& buffer) const;

private:
  std::string text_;
  TMsgDlgType type_;
  std::vector<TMsgDlgBtn> buttons_;
  int focus_ = 0;
};

class PickListState {
public:
  PickListState(std::string title, std::vector<std::string> columns, TPickRows rows);
  int Highlight() const { return highlight_; }
  int Top() const { return top_; }
  // Rows on screen; set by Paint from the space the box has.
  int PageRows() const { return pageRows_; }
  enum class Outcome { Open, Picked, Cancelled };
  // Picked: the highlighted row is the pick.
  Outcome HandleKey(const TerminalInput& in);
  static std::vector<KeyHint> KeyHints();
  void Paint(CellBuffer& buffer);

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
// The busy indicator's box, with the clock under the text once it shows.
void PaintBusy(CellBuffer& buffer, int kind, int elapsedSeconds, int limitSeconds);

// A box of that many inner cells centred on the buffer, with its frame and title; returns
// the inner cells, which are then the buffer's clip.
CellRect CentredBox(CellBuffer& buffer, int innerCols, int innerRows, const std::string& title, const CellStyle& style);

}  // namespace mac::hostapp::tui
