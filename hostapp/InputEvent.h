#pragma once
// What a front end reads from its device, in the platform's terms: a key stroke (virtual key
// and shift state) or a typed character; a device may also report that its size changed or
// that it was clicked, which it handles itself.
#include "platform/ui/Keys.h"

namespace mac::hostapp {

enum class InputKind { None, Key, Char, Resize, Mouse };

struct InputEvent {
  InputKind Kind = InputKind::None;
  TKeyStroke Stroke;  // Key
  char32_t Ch = 0;    // Char
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

inline InputEvent KeyInput(Word key, TShiftState shift = {}) { return {InputKind::Key, {key, shift}, 0}; }
inline InputEvent CharInput(char32_t ch) { return {InputKind::Char, {}, ch}; }

}  // namespace mac::hostapp
