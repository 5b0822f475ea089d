#pragma once
// The platform's virtual key codes and shift state, and the key names the front ends and the
// script driver share ("Ctrl+Delete", "Shift+Tab", "F9", "Alt+Down").
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Types.h"
#include "platform/ui/Sets.h"

namespace mac {

inline constexpr Word VK_BACK = 8;
inline constexpr Word VK_TAB = 9;
inline constexpr Word VK_RETURN = 13;
inline constexpr Word VK_SHIFT = 16;
inline constexpr Word VK_CONTROL = 17;
inline constexpr Word VK_MENU = 18;
inline constexpr Word VK_ESCAPE = 27;
inline constexpr Word VK_SPACE = 32;
inline constexpr Word VK_PRIOR = 33;
inline constexpr Word VK_NEXT = 34;
inline constexpr Word VK_END = 35;
inline constexpr Word VK_HOME = 36;
inline constexpr Word VK_LEFT = 37;
inline constexpr Word VK_UP = 38;
inline constexpr Word VK_RIGHT = 39;
inline constexpr Word VK_DOWN = 40;
inline constexpr Word VK_INSERT = 45;
inline constexpr Word VK_DELETE = 46;
// Letters and digits have their upper-case character code ('A' 65, '0' 48).
inline constexpr Word VK_F1 = 112;
inline constexpr Word VK_F2 = 113;
inline constexpr Word VK_F3 = 114;
inline constexpr Word VK_F4 = 115;
inline constexpr Word VK_F5 = 116;
inline constexpr Word VK_F6 = 117;
inline constexpr Word VK_F7 = 118;
inline constexpr Word VK_F8 = 119;
inline constexpr Word VK_F9 = 120;
inline constexpr Word VK_F10 = 121;
inline constexpr Word VK_F11 = 122;
inline constexpr Word VK_F12 = 123;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl };
using TShiftState = TSet<TShiftStateItem>;

struct TKeyStroke {
  Word Key = 0;
  TShiftState Shift;
  friend bool operator==(const TKeyStroke&, const TKeyStroke&) = default;
};

// "Shift+Tab", "Ctrl+Delete", "Alt+Down", "Enter", "Esc", "F9", "PgDn", "A" (without regard
// to case); nullopt for a name that is no key.
std::optional<TKeyStroke> ParseKeyName(std::string_view name);
// The name of a key stroke in the form ParseKeyName reads.
std::string KeyName(const TKeyStroke& stroke);

// The character a key press also types ('\b', '\t', '\r', '\x1b'), or 0 when it types none
// (arrows, function keys, and every key held with Ctrl or Alt).
char32_t KeyChar(Word key, TShiftState shift);

}  // namespace mac
