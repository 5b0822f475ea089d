/*
 * Builds the status line greedily, holding back the key list hint's room first.
 */
#include "hostapp/tui/StatusLine.h"

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/KeyMapping.h"
#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

namespace {

const char* const kSeparator = "  ";

int Length(const std::string& s) { return static_cast<int>(Utf8Length(s)); }

}  // namespace

std::string FitStatus(const std::vector<KeyHint>& hints, int width) {
  const std::string help = KeyListHint().Text();
  int room = width - Length(help);
  std::string line;
  for (const KeyHint& hint : hints) {
    const std::string text = hint.Text() + kSeparator;
    // With 30 columns and a 9-column help text, room starts at 21. A 12-column hint takes 14 with
    // its separator and leaves 7, so a 9-column hint is skipped, yet a later 5-column one still
    // fits.
    if (Length(text) > room) continue;
    line += text;
    room -= Length(text);
  }
  return room >= 0 ? line + help : FitText(help, width);
}

std::string StatusText(const TForm* active, const TWinControl* focus, int width) {
  return FitStatus(StatusHints(active, focus), width);
}

std::string TerminalKeysNote() { return "Onde o terminal não as envia:\n" + FallbackKeysText(); }

}  // namespace mac::hostapp::tui
