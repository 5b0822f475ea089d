/*
 * Keeps the browser's glyph widths by font key and adds them up to measure text for the host.
 */
#include "hostapp/web/TextMetrics.h"

#include "platform/text/Utf8.h"

namespace mac::hostapp::web {

std::string FontKey(const TFont& font) {
  // The sign of the height is dropped: -11 and 11 share a key, "11b" when bold.
  const int pixels = font.Height() < 0 ? -font.Height() : font.Height();
  return std::to_string(pixels) + (font.Style().Contains(fsBold) ? "b" : "");
}

void TextMetrics::SetWidths(const std::string& fontKey, std::vector<int> widths64) {
  widths_[fontKey] = std::move(widths64);
}

int TextMetrics::TextWidth(const TFont& font, std::string_view text) const {
  const auto found = widths_.find(FontKey(font));
  if (found == widths_.end()) return static_cast<int>(Utf8Length(text)) * kHeadlessCharWidth;
  const std::vector<int>& widths = found->second;
  // A character outside the table counts as wide as an 'M'.
  const int fallback = static_cast<std::size_t>('M' - kFirstMeasured) < widths.size() ? widths['M' - kFirstMeasured] : 64 * kHeadlessCharWidth;
  long total = 0;
  for (char32_t ch : Utf8Decode(text)) {
    // Below the first measured character the subtraction wraps, hence the separate test of ch.
    const auto index = static_cast<std::size_t>(ch - kFirstMeasured);
    total += ch >= kFirstMeasured && index < widths.size() ? widths[index] : fallback;
  }
  // Rounds to the nearest pixel: three glyphs of 400 make 1200, or 18.75 pixels, and (1200 + 32) /
  // 64 gives 19.
  return static_cast<int>((total + 32) / 64);
}

}  // namespace mac::hostapp::web
