#pragma once
// The glyph widths the browser measured for the fonts the page draws with, so that text
// the host places (a number right-aligned in a grid cell) ends where the browser draws it.
// Widths are kept in 1/64 pixel and summed before rounding, as the browser lays text out.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphics.h"

namespace mac::hostapp::web {

// The first character measured and how many: every character the screens' Latin texts use.
inline constexpr char32_t kFirstMeasured = 32;
inline constexpr int kMeasuredCount = 224;  // up to U+00FF

// The page's name for a font: "11" or "11b" (pixel height, bold).
std::string FontKey(const TFont& font);

class TextMetrics {
public:
  // widths64: one width a character from kFirstMeasured, in 1/64 pixel.
  void SetWidths(const std::string& fontKey, std::vector<int> widths64);
  bool Has(const std::string& fontKey) const { return widths_.contains(fontKey); }
  // In whole pixels; a font not measured yet counts the headless fixed width.
  int TextWidth(const TFont& font, std::string_view text) const;

private:
  std::map<std::string, std::vector<int>> widths_;
};

// A canvas that records the operations (the page paints them) and measures text with the
// browser's widths.
class WebCanvas : public TRecordingCanvas {
public:
  explicit WebCanvas(const TextMetrics& metrics) : metrics_(metrics) {}
  int TextWidth(std::string_view text) const override { return metrics_.TextWidth(Font(), text); }

private:
  const TextMetrics& metrics_;
};

}  // namespace mac::hostapp::web
