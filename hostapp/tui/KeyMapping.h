#pragma once
// What the terminal reports, as the host's input events. Keys that terminals do not all
// report have fallbacks:
//   Ctrl+D  for Ctrl+Delete      Ctrl+J  for Ctrl+Enter
//   F6 / Shift+F6  for Ctrl+Tab / Ctrl+Shift+Tab (F6 reaches no screen itself)
//   Esc then a key  for Alt+key (Esc Down is Alt+Down)
//   Esc then 1..9, 0  for F1..F10 (for terminals that keep F10 for themselves)
#include <string>
#include <utility>
#include <vector>

#include "hostapp/InputEvent.h"
#include "platform/ui/Keys.h"

namespace mac::hostapp::tui {

// Key codes the terminal defines beyond the standard ones (Ctrl+Delete is "kDC5" on xterm
// and tmux), found at start-up by their terminfo names.
using ExtendedKeys = std::vector<std::pair<int, TKeyStroke>>;
// The terminfo names looked up, with the key stroke each stands for.
const std::vector<std::pair<const char*, TKeyStroke>>& ExtendedKeyNames();

// A curses key code (KEY_UP, KEY_F(5), KEY_BTAB, KEY_RESIZE, ...).
InputEvent MapKeyCode(int code, const ExtendedKeys& extended);
// A character the terminal sent (control characters become their keys).
InputEvent MapCharacter(char32_t ch);
// The input that follows an Esc prefix: held with Alt, or a function key for a digit.
InputEvent WithEscPrefix(const InputEvent& next);

// The fallbacks as the key list (F1) shows them.
std::string FallbackKeysText();

}  // namespace mac::hostapp::tui
