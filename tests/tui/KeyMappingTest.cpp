/*
 * Checks the translation of terminal input into platform key events in three parts: curses key
 * codes, plain characters, and the event that follows an Esc. Each test is a table of inputs and
 * expected events run by one loop, so a new mapping needs just a new row. Whole events are
 * compared, so a wrong modifier fails as surely as a wrong key.
 */
#include "hostapp/tui/KeyMapping.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace mac::hostapp::tui {
namespace {

// Function keys above 12 are the shifted ones: 14 - 12 gives Shift+F2. The F6 alias applies after
// that step, so 18 - 12 = 6 becomes Ctrl+Shift+Tab. A function key outside the mapping, such as
// 40, gives an empty event.
TEST(KeyMapping, CursesKeyCodesBecomeThePlatformsKeys) {
  const ExtendedKeys extended{{600, {VK_DELETE, {ssCtrl}}}, {601, {VK_DOWN, {ssAlt}}}};
  const struct {
    int Code;
    InputEvent Want;
  } cases[] = {
      {KEY_BTAB, KeyInput(VK_TAB, {ssShift})},
      {KEY_UP, KeyInput(VK_UP)},
      {KEY_NPAGE, KeyInput(VK_NEXT)},
      {KEY_PPAGE, KeyInput(VK_PRIOR)},
      {KEY_HOME, KeyInput(VK_HOME)},
      {KEY_END, KeyInput(VK_END)},
      {KEY_IC, KeyInput(VK_INSERT)},
      {KEY_DC, KeyInput(VK_DELETE)},
      {KEY_BACKSPACE, KeyInput(VK_BACK)},
      {KEY_ENTER, KeyInput(VK_RETURN)},
      {KEY_F(1), KeyInput(VK_F1)},
      {KEY_F(9), KeyInput(VK_F9)},
      {KEY_F(12), KeyInput(VK_F12)},
      {KEY_F(14), KeyInput(VK_F2, {ssShift})},
      // F6 stands for Ctrl+Tab, which terminals do not send; a vt100's F0 is its F10.
      {KEY_F(6), KeyInput(VK_TAB, {ssCtrl})},
      {KEY_F(18), KeyInput(VK_TAB, {ssCtrl, ssShift})},
      {KEY_F(0), KeyInput(VK_F10)},
      {KEY_SDC, KeyInput(VK_DELETE, {ssShift})},
      {600, KeyInput(VK_DELETE, {ssCtrl})},
      {601, KeyInput(VK_DOWN, {ssAlt})},
      {KEY_RESIZE, InputEvent{InputKind::Resize, {}, 0}},
      {KEY_MOUSE, InputEvent{InputKind::Mouse, {}, 0}},
      {KEY_F(40), InputEvent{}},
  };
  for (const auto& c : cases) EXPECT_EQ(MapKeyCode(c.Code, extended), c.Want) << "code " << c.Code;
}

TEST(KeyMapping, ControlCharactersAreKeysAndTheRestIsTyped) {
  const struct {
    char32_t Ch;
    InputEvent Want;
  } cases[] = {
      {U'\t', KeyInput(VK_TAB)},
      {U'\r', KeyInput(VK_RETURN)},
      {U'\n', KeyInput(VK_RETURN, {ssCtrl})},    // Ctrl+J stands for Ctrl+Enter
      {4, KeyInput(VK_DELETE, {ssCtrl})},        // Ctrl+D stands for Ctrl+Delete
      {27, KeyInput(VK_ESCAPE)},
      {127, KeyInput(VK_BACK)},
      {8, KeyInput(VK_BACK)},
      {17, KeyInput('Q', {ssCtrl})},
      {23, KeyInput('W', {ssCtrl})},
      {U'a', CharInput(U'a')},
      {U'ç', CharInput(U'ç')},
      {U' ', CharInput(U' ')},
      {0, InputEvent{}},
      {28, InputEvent{}},
  };
  // The cast prints the code as a number, since control characters would be unreadable in the
  // failure message.
  for (const auto& c : cases) EXPECT_EQ(MapCharacter(c.Ch), c.Want) << "character " << static_cast<int>(c.Ch);
}

// Alt is added to the modifiers already there, so Shift+Tab keeps its Shift, and a typed letter
// becomes its uppercase key. Digits follow the function-key aliases, so 6 gives Ctrl+Tab and 0
// gives F10. An accented letter or a resize passes through unchanged.
TEST(KeyMapping, AnEscPrefixHoldsTheNextKeyWithAltAndADigitIsAFunctionKey) {
  const struct {
    InputEvent Next;
    InputEvent Want;
  } cases[] = {
      {KeyInput(VK_DOWN), KeyInput(VK_DOWN, {ssAlt})},
      {KeyInput(VK_TAB, {ssShift}), KeyInput(VK_TAB, {ssShift, ssAlt})},
      {CharInput(U'g'), KeyInput('G', {ssAlt})},
      {CharInput(U'O'), KeyInput('O', {ssAlt})},
      {CharInput(U'1'), KeyInput(VK_F1)},
      {CharInput(U'9'), KeyInput(VK_F9)},
      {CharInput(U'6'), KeyInput(VK_TAB, {ssCtrl})},
      {KeyInput(VK_NEXT), KeyInput(VK_NEXT, {ssAlt})},
      {CharInput(U'0'), KeyInput(VK_F10)},
      {CharInput(U'é'), CharInput(U'é')},
      {InputEvent{InputKind::Resize, {}, 0}, InputEvent{InputKind::Resize, {}, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(WithEscPrefix(c.Next), c.Want);
}

}  // namespace
}  // namespace mac::hostapp::tui
