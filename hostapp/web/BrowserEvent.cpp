/*
 * Turns one JSON message from the page into a BrowserEvent. ParseBrowserEvent reads the sequence
 * number, type and control names first, then the fields its type calls for, through helpers that
 * give an empty string or 0 for what is missing or of the wrong type. Keys pass through
 * Alternative, which swaps in the combination they stand for. What stays Unknown until a message
 * has passed its checks.
 */
#include "hostapp/web/BrowserEvent.h"

#include <algorithm>

#include <simdjson.h>

#include "platform/text/Utf8.h"

namespace mac::hostapp::web {

namespace {

constexpr int kShift = 1, kAlt = 2, kCtrl = 4;
constexpr std::size_t kMaxWidths = 4096;
// A paste is typed character by character: a block longer than a planner pastes is refused.
constexpr std::size_t kMaxPaste = 64 * 1024;

// Copies the string, because the view points into the parser's buffer, which ends with
// ParseBrowserEvent.
std::string Text(simdjson::dom::element e, const char* key) {
  std::string_view s;
  if (e[key].get(s) != simdjson::SUCCESS) return {};
  return std::string(s);
}

// A page numbers its messages from 1 in JavaScript numbers, exact up to 2^53.
std::optional<std::int64_t> Sequence(simdjson::dom::element e) {
  std::int64_t n = 0;
  if (e["seq"].get(n) != simdjson::SUCCESS || n < 1 || n > (std::int64_t{1} << 53)) return std::nullopt;
  return n;
}

// Missing, not an integer and out of range all read as 0, so a caller cannot tell them from a real
// 0. The bounds keep the cast to int exact; negatives such as the -1 of a cancelled row pass.
int Number(simdjson::dom::element e, const char* key) {
  std::int64_t n = 0;
  if (e[key].get(n) != simdjson::SUCCESS || n < -1000000 || n > 1000000) return 0;
  return static_cast<int>(n);
}

TShiftState ShiftOf(int bits) {
  TShiftState shift;
  if (bits & kShift) shift.Include(ssShift);
  if (bits & kAlt) shift.Include(ssAlt);
  if (bits & kCtrl) shift.Include(ssCtrl);
  return shift;
}

// The key a windowed browser keeps for itself that this one stands for.
InputEvent Alternative(Word key, TShiftState shift) {
  // Shift survives only in the F6 case: {"key":117,"shift":1} is Shift+F6 and becomes
  // Ctrl+Shift+Tab, while Ctrl+Shift+D gives plain Ctrl+Delete. Combinations not listed go through
  // unchanged.
  const bool shifted = shift.Contains(ssShift), alt = shift.Contains(ssAlt), ctrl = shift.Contains(ssCtrl);
  if (key == VK_F6 && !alt && !ctrl) return KeyInput(VK_TAB, shifted ? TShiftState{ssCtrl, ssShift} : TShiftState{ssCtrl});
  if (key == 'W' && alt && !ctrl && !shifted) return KeyInput('W', {ssCtrl});
  if (key == 'D' && ctrl && !alt) return KeyInput(VK_DELETE, {ssCtrl});
  if (key == 'J' && ctrl && !alt) return KeyInput(VK_RETURN, {ssCtrl});
  return KeyInput(key, shift);
}

}  // namespace

std::string BrowserKeysNote() {
  return "No navegador:\n"
         "F6 / Shift+F6 = Ctrl+Tab / Ctrl+Shift+Tab   Alt+W = Ctrl+W\n"
         "Ctrl+D = Ctrl+Delete   Ctrl+J = Ctrl+Enter   Alt+PgUp / Alt+PgDn = Ctrl+PgUp / Ctrl+PgDn\n"
         "Shift+F10: menu da grade   Alt+Shift+Z: zoom   duplo clique: Enter";
}

BrowserEvent ParseBrowserEvent(std::string_view json) {
  BrowserEvent ev;
  simdjson::dom::parser parser;
  simdjson::dom::element e;
  if (parser.parse(json.data(), json.size()).get(e) != simdjson::SUCCESS || !e.is_object()) return ev;
  // Read before the type, so that even a message that ends up Unknown keeps its number and can be
  // acknowledged.
  ev.Seq = Sequence(e);
  const std::string type = Text(e, "t");
  ev.Form = Text(e, "form");
  ev.Name = Text(e, "name");
  using K = BrowserEvent::Kind;
  if (type == "key") {
    const int key = Number(e, "key"), bits = Number(e, "shift");
    // Number's 0 for a missing key is refused here too; virtual key codes fit in one byte.
    if (key <= 0 || key > 0xFF) return ev;
    ev.What = K::Input;
    ev.Input = Alternative(static_cast<Word>(key), ShiftOf(bits));
  } else if (type == "char") {
    const std::vector<char32_t> chars = Utf8Decode(Text(e, "ch"));
    // Counts characters, not bytes: "é" is two bytes and one character. Control characters below
    // 32 are refused; keys such as Enter come as "key" messages.
    if (chars.size() != 1 || chars.front() < 32) return ev;
    ev.What = K::Input;
    ev.Input = CharInput(chars.front());
  } else if (type == "click") {
    ev.What = K::Click;
  } else if (type == "tab") {
    ev.What = K::Tab;
    ev.Page = Text(e, "page");
  } else if (type == "nav") {
    ev.What = K::Nav;
    ev.Number = Number(e, "button");
  } else if (type == "cell") {
    ev.What = K::Cell;
    ev.Field = Text(e, "field");
    ev.Number = Number(e, "rec");
    ev.Shift = ShiftOf(Number(e, "shift"));
  } else if (type == "ellipsis") {
    ev.What = K::Ellipsis;
  } else if (type == "item") {
    ev.What = K::Item;
    ev.Number = Number(e, "index");
  } else if (type == "wheel") {
    ev.What = K::Wheel;
    ev.Number = Number(e, "delta");
  } else if (type == "menu" || type == "menuitem") {
    ev.What = type == "menu" ? K::Menu : K::MenuItem;
    ev.Number = Number(e, "index");
  } else if (type == "answer") {
    ev.What = K::Answer;
    ev.Number = Number(e, "result");
  } else if (type == "row") {
    ev.What = K::Row;
    ev.Number = Number(e, "index");
  } else if (type == "caret") {
    ev.What = K::Caret;
    ev.Number = std::max(Number(e, "start"), 0);
    ev.Length = std::max(Number(e, "length"), 0);
  } else if (type == "paste") {
    ev.Text = Text(e, "text");
    // The limit is in bytes of UTF-8. What is set only after it, so a longer paste stays Unknown.
    if (ev.Text.size() > kMaxPaste) return ev;
    ev.What = K::Paste;
  } else if (type == "colwidth") {
    ev.What = K::ColWidth;
    ev.Field = Text(e, "field");
    ev.Number = Number(e, "width");
  } else if (type == "colmove") {
    ev.What = K::ColMove;
    ev.Field = Text(e, "field");
    ev.Text = Text(e, "to");
  } else if (type == "metrics") {
    simdjson::dom::object fonts;
    if (e["fonts"].get(fonts) != simdjson::SUCCESS) return ev;
    for (auto [key, value] : fonts) {
      simdjson::dom::array widths;
      // A font whose list is not an array or is too long is left out; the others still count.
      if (value.get(widths) != simdjson::SUCCESS || widths.size() > kMaxWidths) continue;
      std::vector<int>& out = ev.Widths[std::string(key)];
      for (simdjson::dom::element w : widths) {
        std::int64_t n = 0;
        // A bad width is stored as 0 rather than dropped, since the position tells the character:
        // in [512,"x",640] the 640 must stay third, for U+0022. At 1/64 px the limit is 1000 px.
        out.push_back(w.get(n) == simdjson::SUCCESS && n >= 0 && n < 64 * 1000 ? static_cast<int>(n) : 0);
      }
    }
    ev.What = K::Metrics;
  }
  return ev;
}

}  // namespace mac::hostapp::web
