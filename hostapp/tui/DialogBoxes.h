#pragma once
// The boxes the dialog service shows, painted centred over the screens: a message box with
// its buttons, the lookup pick list and the busy indicator (their states are the host's).
#include <optional>
#include <string>
#include <vector>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/DialogStates.h"
#include "platform/ui/Dialogs.h"

namespace mac::hostapp::tui {

// The text broken into lines of at most width characters, at blanks where it can.
std::vector<std::string> WrapText(const std::string& text, int width);

// The message box over the screens: its title, its text (wrapped) and its buttons, the focused
// one marked.
void PaintMessageBox(CellBuffer& buffer, const MessageBoxState& box);
// The pick list over the screens: as many rows as the terminal has room for, which become the
// list's page.
void PaintPickList(CellBuffer& buffer, PickListState& list);
// The busy indicator's box, with the clock under the text once it shows.
void PaintBusy(CellBuffer& buffer, int kind, int elapsedSeconds, int limitSeconds);

// A box of that many inner cells centred on the buffer, with its frame and title; returns
// the inner cells, which are then the buffer's clip.
CellRect CentredBox(CellBuffer& buffer, int innerCols, int innerRows, const std::string& title, const CellStyle& style);

}  // namespace mac::hostapp::tui
