/*
 * Translates what curses reads into the key strokes and characters the application handles.
 * MapKeyCode takes curses key codes, MapCharacter takes plain and control characters, and
 * WithEscPrefix turns the event that followed an Esc into its Alt or function key form.
 * Combinations a terminal cannot send get substitutes, which FallbackKeysText lists for the user.
 */
#include "hostapp/tui/KeyMapping.h"

#include <curses.h>

#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

namespace {

constexpr char32_t kCtrlD = 4;
// Ctrl+J can differ from Enter only while the terminal delivers a carriage return untranslated; as
// a line feed, Enter would arrive as 10 too.
constexpr char32_t kCtrlJ = 10;
constexpr char32_t kEnter = 13;
constexpr char32_t kEsc = 27;
constexpr char32_t kDel = 127;
constexpr int kFunctionKeys = 12;
constexpr Word kPageKey = VK_F6;

struct CodeKey {
  int Code;
  Word Key;
  TShiftState Shift;
};

const CodeKey kCodes[] = {
    {KEY_UP, VK_UP, {}},          {KEY_DOWN, VK_DOWN, {}},       {KEY_LEFT, VK_LEFT, {}},
    {KEY_RIGHT, VK_RIGHT, {}},    {KEY_PPAGE, VK_PRIOR, {}},     {KEY_NPAGE, VK_NEXT, {}},
    {KEY_HOME, VK_HOME, {}},      {KEY_END, VK_END, {}},         {KEY_IC, VK_INSERT, {}},
    {KEY_DC, VK_DELETE, {}},      {KEY_BACKSPACE, VK_BACK, {}},  {KEY_ENTER, VK_RETURN, {}},
    {KEY_BTAB, VK_TAB, {ssShift}}, {KEY_SLEFT, VK_LEFT, {ssShift}}, {KEY_SRIGHT, VK_RIGHT, {ssShift}},
    {KEY_SHOME, VK_HOME, {ssShift}}, {KEY_SEND, VK_END, {ssShift}}, {KEY_SDC, VK_DELETE, {ssShift}},
    {KEY_SIC, VK_INSERT, {ssShift}}, {KEY_A1, VK_HOME, {}},       {KEY_C1, VK_END, {}},
    {KEY_A3, VK_PRIOR, {}},       {KEY_C3, VK_NEXT, {}},
};

}  // namespace

// Terminfo names of keys for which curses has no fixed code, so they cannot stand in kCodes. By
// the xterm convention the ending 3 means Alt, 5 means Ctrl and no digit means Shift.
const std::vector<std::pair<const char*, TKeyStroke>>& ExtendedKeyNames() {
  static const std::vector<std::pair<const char*, TKeyStroke>> names{
      {"kDC5", {VK_DELETE, {ssCtrl}}},  {"kDC3", {VK_DELETE, {ssAlt}}},
      {"kDN3", {VK_DOWN, {ssAlt}}},     {"kUP3", {VK_UP, {ssAlt}}},
      {"kDN5", {VK_DOWN, {ssCtrl}}},    {"kUP5", {VK_UP, {ssCtrl}}},
      {"kLFT5", {VK_LEFT, {ssCtrl}}},   {"kRIT5", {VK_RIGHT, {ssCtrl}}},
      {"kHOM5", {VK_HOME, {ssCtrl}}},   {"kEND5", {VK_END, {ssCtrl}}},
      {"kPRV5", {VK_PRIOR, {ssCtrl}}},  {"kNXT5", {VK_NEXT, {ssCtrl}}},
      {"kIC5", {VK_INSERT, {ssCtrl}}},  {"kDN", {VK_DOWN, {ssShift}}},
      {"kUP", {VK_UP, {ssShift}}},      {"kPRV3", {VK_PRIOR, {ssAlt}}},
      {"kNXT3", {VK_NEXT, {ssAlt}}},    {"kHOM3", {VK_HOME, {ssAlt}}},
      {"kEND3", {VK_END, {ssAlt}}},
  };
  return names;
}

// An unknown code gives a default event.
InputEvent MapKeyCode(int code, const ExtendedKeys& extended) {
  if (code == KEY_RESIZE) return {InputKind::Resize, {}, 0};
  if (code == KEY_MOUSE) return {InputKind::Mouse, {}, 0};
  for (const CodeKey& c : kCodes)
    if (c.Code == code) return KeyInput(c.Key, c.Shift);
  // A vt100's keypad calls its F10 key F0.
  if (code == KEY_F(0)) return KeyInput(VK_F10);
  for (int n = 1; n <= 2 * kFunctionKeys; ++n)
    if (code == KEY_F(n)) {
      // Terminals report Shift+F1..F12 as F13..F24.
      const bool shifted = n > kFunctionKeys;
      // Code F15 gives (15 - 1) % 12 = 2, so Shift+F3; F18 gives 5, which is F6 and becomes
      // Ctrl+Shift+Tab below.
      const Word key = static_cast<Word>(VK_F1 + (n - 1) % kFunctionKeys);
      // F6 is the fallback of Ctrl+Tab, which terminals do not send.
      if (key == kPageKey) return KeyInput(VK_TAB, shifted ? TShiftState{ssCtrl, ssShift} : TShiftState{ssCtrl});
      return KeyInput(key, shifted ? TShiftState{ssShift} : TShiftState{});
    }
  for (const auto& [extendedCode, stroke] : extended)
    if (extendedCode == code) return KeyInput(stroke.Key, stroke.Shift);
  return {};
}

InputEvent MapCharacter(char32_t ch) {
  switch (ch) {
    case U'\t': return KeyInput(VK_TAB);
    case kEnter: return KeyInput(VK_RETURN);
    case kCtrlJ: return KeyInput(VK_RETURN, {ssCtrl});
    case kEsc: return KeyInput(VK_ESCAPE);
    case U'\b':
    case kDel: return KeyInput(VK_BACK);
    case kCtrlD: return KeyInput(VK_DELETE, {ssCtrl});
    default: break;
  }
  // Control characters count from A: 1 is Ctrl+A and 19 is Ctrl+S. What remains below 32 is 0 and
  // 28 to 31, which is dropped.
  if (ch >= 1 && ch <= 26) return KeyInput(static_cast<Word>(U'A' + ch - 1), {ssCtrl});
  if (ch < 32) return {};
  return CharInput(ch);
}

// Keys keep their own Shift and Ctrl and gain Alt; events that are neither keys nor characters
// pass unchanged.
InputEvent WithEscPrefix(const InputEvent& next) {
  if (next.Kind == InputKind::Key) {
    TShiftState shift = next.Stroke.Shift;
    shift.Include(ssAlt);
    return KeyInput(next.Stroke.Key, shift);
  }
  if (next.Kind != InputKind::Char) return next;
  // Tested before the other digits, so that Esc 6 matches the F6 key, which MapKeyCode turns into
  // Ctrl+Tab.
  if (next.Ch == U'6') return KeyInput(VK_TAB, {ssCtrl});
  if (next.Ch >= U'1' && next.Ch <= U'9') return KeyInput(static_cast<Word>(VK_F1 + (next.Ch - U'1')));
  if (next.Ch == U'0') return KeyInput(VK_F10);
  const char32_t upper = UpperChar(next.Ch);
  // Letter keys have the codes of the ASCII capitals, so Esc a gives Alt+A. A character beyond
  // ASCII has no such code and stays a plain character.
  if (upper < 128) return KeyInput(static_cast<Word>(upper), {ssAlt});
  return next;
}

// Shown to the user, so it must change together with the mappings of Ctrl+D, Ctrl+J, F6 and Esc
// above.
std::string FallbackKeysText() {
  return "Ctrl+D = Ctrl+Delete   Ctrl+J = Ctrl+Enter\n"
         "F6 / Shift+F6 = Ctrl+Tab / Ctrl+Shift+Tab\n"
         "Ctrl+PgUp / Ctrl+PgDn = Alt+PgUp / Alt+PgDn\n"
         "Esc e uma tecla = Alt+tecla   Esc e 1..9, 0 = F1..F9, F10";
}

}  // namespace mac::hostapp::tui
