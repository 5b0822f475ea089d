/*
 * Converts key strokes to and from text and maps a few keys to the character they type.
 * ParseKeyName peels modifier prefixes off the front of a name and hands the rest to BaseKey,
 * while KeyName builds the text the other way round. Both search kNamedKeys, so the order of
 * entries with the same code decides which spelling is written. Nothing here keeps state between
 * calls.
 */
#include "platform/ui/Keys.h"


#include "platform/text/Utf8.h"

namespace mac {
namespace {

struct NamedKey {
  const char* Name;
  Word Key;
};

// The first name of a key is the one KeyName writes.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", VK_BACK}, {"Tab", VK_TAB},       {"Enter", VK_RETURN},  {"Return", VK_RETURN},
    {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},   {"PgUp", VK_PRIOR},
    {"PageUp", VK_PRIOR},   {"PgDn", VK_NEXT},     {"PageDown", VK_NEXT}, {"End", VK_END},
    {"Home", VK_HOME},      {"Left", VK_LEFT},     {"Up", VK_UP},         {"Right", VK_RIGHT},
    {"Down", VK_DOWN},      {"Insert", VK_INSERT}, {"Ins", VK_INSERT},    {"Delete", VK_DELETE},
    {"Del", VK_DELETE},     {"Shift", VK_SHIFT},   {"Ctrl", VK_CONTROL},  {"Alt", VK_MENU},
};

// Tries the table first, then F1 to F12, then a single letter or digit; nullopt means that none of
// them fits.
std::optional<Word> BaseKey(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (SameText(k.Name, name)) return k.Key;
  // The length test leaves a lone "F" to the letter case below.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    // "F9" gives 112 + 9 - 1 = 120, which is VK_F9; "F0" and "F13" fall outside the range and name
    // no key.
    if (n >= 1 && n <= 12) return static_cast<Word>(VK_F1 + n - 1);
    return std::nullopt;
  }
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TKeyStroke> ParseKeyName(std::string_view name) {
  TKeyStroke stroke;
  while (true) {
    std::size_t plus = name.find('+');
    // A lone "+" or a trailing one names no key.
    if (plus == std::string_view::npos || plus + 1 >= name.size()) break;
    std::string_view mod = name.substr(0, plus);
    if (SameText(mod, "Shift"))
      stroke.Shift.Include(ssShift);
    else if (SameText(mod, "Ctrl") || SameText(mod, "Control"))
      stroke.Shift.Include(ssCtrl);
    else if (SameText(mod, "Alt"))
      stroke.Shift.Include(ssAlt);
    else
      return std::nullopt;
    // "Ctrl+Shift+Tab" loses "Ctrl+", then "Shift+", and leaves "Tab" for BaseKey. Modifiers may
    // come in any order, and a repeated one changes nothing.
    name = name.substr(plus + 1);
  }
  std::optional<Word> key = BaseKey(name);
  if (!key) return std::nullopt;
  stroke.Key = *key;
  return stroke;
}

std::string KeyName(const TKeyStroke& stroke) {
  std::string out;
  // The fixed order gives each set of modifiers one spelling: "shift+ctrl+a" is written back as
  // "Ctrl+Shift+A".
  if (stroke.Shift.Contains(ssCtrl)) out += "Ctrl+";
  if (stroke.Shift.Contains(ssAlt)) out += "Alt+";
  if (stroke.Shift.Contains(ssShift)) out += "Shift+";
  for (const NamedKey& k : kNamedKeys)
    if (k.Key == stroke.Key) return out + k.Name;
  if (stroke.Key >= VK_F1 && stroke.Key <= VK_F12)
    return out + "F" + std::to_string(stroke.Key - VK_F1 + 1);
  if ((stroke.Key >= 'A' && stroke.Key <= 'Z') || (stroke.Key >= '0' && stroke.Key <= '9'))
    return out + static_cast<char>(stroke.Key);
  // A key without a name still gets a text made of its code, so an empty stroke gives "#0".
  return out + "#" + std::to_string(stroke.Key);
}

// Shift alone does not suppress the character, so Shift+Tab still yields a tab. Letters and digits
// fall to the default and give 0.
char32_t KeyChar(Word key, TShiftState shift) {
  if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return 0;
  switch (key) {
    case VK_BACK: return U'\b';
    case VK_TAB: return U'\t';
    case VK_RETURN: return U'\r';
    case VK_ESCAPE: return U'\x1b';
    case VK_SPACE: return U' ';
    default: return 0;
  }
}

}  // namespace mac
