// The browser's keys in the platform's terms: virtual key codes (Backspace 8, Tab 9, Enter 13,
// Esc 27, PgUp 33, PgDn 34, End 35, Home 36, arrows 37-40, Insert 45, Delete 46, F1-F12
// 112-123, letters and digits by their upper-case code) with the shift state, or a typed
// character. Every key the host takes is kept from the browser, whose own shortcuts would
// otherwise take Tab, the F-keys, Alt+letter and Ctrl+letter.

const NAMED = {
  Backspace: 8, Tab: 9, Enter: 13, Escape: 27, PageUp: 33, PageDown: 34, End: 35, Home: 36,
  ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46,
};
for (let n = 1; n <= 12; n++) NAMED['F' + n] = 111 + n;

export const SHIFT = 1, ALT = 2, CTRL = 4;

// The keys held with a key or a click, as the host's bits.
export function shiftBits(e) {
  return (e.shiftKey ? SHIFT : 0) | (e.altKey ? ALT : 0) | (e.ctrlKey || e.metaKey ? CTRL : 0);
}

// The message for a keydown, or null for a key the host has no use for (a lone Shift, a
// dead key that is still composing).
export function keyMessage(e) {
  if (e.isComposing || e.key === 'Dead' || e.key === 'Unidentified') return null;
  const bits = shiftBits(e);
  if (e.key in NAMED) return { t: 'key', key: NAMED[e.key], shift: bits };
  // AltGr reaches the page as Ctrl+Alt: the character it makes is what was typed.
  const altGr = e.getModifierState && e.getModifierState('AltGraph');
  if (e.key.length >= 1 && [...e.key].length === 1 && (altGr || !(bits & (ALT | CTRL))))
    return { t: 'char', ch: e.key };
  const m = /^(Key([A-Z])|Digit([0-9]))$/.exec(e.code);
  if (m && bits & (ALT | CTRL)) return { t: 'key', key: (m[2] || m[3]).charCodeAt(0), shift: bits };
  return null;
}

// Ctrl+C and Ctrl+V stay the browser's: they raise its copy and paste events, which the page
// answers (a copy of what is selected or current, a paste typed into the focused control).
export function isClipboardKey(e) {
  return (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && (e.code === 'KeyC' || e.code === 'KeyV');
}
