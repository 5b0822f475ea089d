#pragma once
// A small bitmap described in code: rows of characters, each character a colour of a palette.
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Graphics.h"

namespace mac {

class TGlyph {
public:
  TGlyph() = default;
  // Every row as wide as the first; a character missing from the palette raises
  // EInvalidOperation.
  TGlyph(std::vector<std::string> rows, std::map<char, TColor> palette);

  int Width() const { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  TColor Pixel(int x, int y) const;
  // The columns [x, x + width) as a glyph of their own.
  TGlyph Slice(int x, int width) const;
  // The picture beside its greyed form, the two states of a flat button: pixels of the
  // background character stay, every other one turns grey.
  static TGlyph TwoState(const std::vector<std::string>& rows, const std::map<char, TColor>& palette,
                         char background);

private:
  std::vector<std::string> rows_;
  std::map<char, TColor> palette_;
};

}  // namespace mac
