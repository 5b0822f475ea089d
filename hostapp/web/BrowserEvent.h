#pragma once
// What the page sends, one JSON object a message, read into the platform's terms. Any message
// may carry "seq":N, its number on this connection (1, 2, ...), which the host gives back as
// the state's "ack" once it has handled the message (hostapp/web/InputAcks.h):
//   {"t":"key","key":VK,"shift":BITS}      a key (BITS: 1 Shift, 2 Alt, 4 Ctrl)
//   {"t":"char","ch":"x"}                   a typed character
//   {"t":"click","form":F,"name":N}         a click on a control
//   {"t":"tab","form":F,"name":N,"page":P}  a page's tab
//   {"t":"nav","form":F,"name":N,"button":B} a navigator button (TNavigateBtn)
//   {"t":"cell","form":F,"name":N,"field":D,"rec":R,"shift":BITS}  a grid cell clicked
//                                           with those keys held (Shift, Ctrl: rows marked)
//   {"t":"ellipsis","form":F,"name":N}      the ellipsis button of the grid's current cell
//   {"t":"item","form":F,"name":N,"index":I}  a row of an open drop-down (combo or grid)
//   {"t":"wheel","form":F,"name":N,"delta":D} the wheel over a grid (rows, down positive)
//   {"t":"menu","index":I}                  a menu title (opens or closes it)
//   {"t":"menuitem","index":I}              an item of the open menu
//   {"t":"answer","result":R}               a message box button (its modal result)
//   {"t":"row","index":I}                   a row of the lookup pick list (-1: cancel)
//   {"t":"caret","form":F,"name":N,"start":S,"length":L}  an edit's caret put there by the
//                                           mouse, L characters selected after it
//   {"t":"paste","text":T}                  text pasted into the focused control
//   {"t":"colwidth","form":F,"name":N,"field":D,"width":W}  a grid title's border dragged
//   {"t":"colmove","form":F,"name":N,"field":D,"to":G}  a grid title dragged onto column G
//   {"t":"metrics","fonts":{"11":[w...]}}   glyph widths in 1/64 px from U+0020
// Anything else is Kind::Unknown; the host ignores it. Keys a windowed browser keeps for
// itself arrive as their alternatives: F6 / Shift+F6 as Ctrl+Tab / Ctrl+Shift+Tab, Alt+W as
// Ctrl+W, Ctrl+D as Ctrl+Delete and Ctrl+J as Ctrl+Enter (as in the terminal).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/InputEvent.h"

namespace mac::hostapp::web {

struct BrowserEvent {
  enum class Kind { Unknown, Input, Click, Tab, Nav, Cell, Ellipsis, Item, Wheel, Menu, MenuItem, Answer, Row, Caret, Paste, ColWidth, ColMove, Metrics };
  Kind What = Kind::Unknown;
  InputEvent Input;  // a key or a character
  std::string Form, Name, Field, Page;
  int Number = 0;            // button, record, index, delta, result, caret
  TShiftState Shift;         // the keys held with a click on a cell
  int Length = 0;            // the characters a caret selects
  std::string Text;          // what was pasted; the field a column is moved onto
  std::map<std::string, std::vector<int>> Widths;
  std::optional<std::int64_t> Seq;  // the page's number for the message, whatever its kind
};

BrowserEvent ParseBrowserEvent(std::string_view json);

// The key list's note on those alternatives and on the page's own keys.
std::string BrowserKeysNote();

}  // namespace mac::hostapp::web
