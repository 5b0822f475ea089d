/*
 * Keeps a picture as text rows plus a palette and checks both once, at construction. Slice and
 * TwoState build their results through the same constructor, so each derived glyph is checked
 * again. Pixel relies on that check when it looks up a colour.
 */
#include "host/Glyph.h"

#include "platform/core/Exceptions.h"

namespace mac {

namespace {
constexpr char kGreyed = '\x01';  // palette entry of the greyed pixels
}

TGlyph::TGlyph(std::vector<std::string> rows, std::map<char, TColor> palette)
    : rows_(std::move(rows)), palette_(std::move(palette)) {
  // With no rows the body never runs, so front() is not called on an empty vector.
  for (const std::string& row : rows_) {
    if (row.size() != rows_.front().size()) throw EInvalidOperation("Glyph rows of unequal width");
    for (char c : row)
      if (!palette_.count(c)) throw EInvalidOperation(std::string("Glyph colour '") + c + "' not in the palette");
  }
}

TColor TGlyph::Pixel(int x, int y) const {
  if (y < 0 || y >= Height() || x < 0 || x >= Width()) throw EInvalidOperation("Glyph pixel out of range");
  return palette_.at(rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
}

TGlyph TGlyph::Slice(int x, int width) const {
  // The end may equal the width: for a glyph 32 wide, Slice(16, 16) gives the right half.
  if (x < 0 || width < 0 || x + width > Width()) throw EInvalidOperation("Glyph slice out of range");
  std::vector<std::string> rows;
  rows.reserve(rows_.size());
  for (const std::string& row : rows_) rows.push_back(row.substr(static_cast<std::size_t>(x), static_cast<std::size_t>(width)));
  return TGlyph(std::move(rows), palette_);
}

TGlyph TGlyph::TwoState(const std::vector<std::string>& rows, const std::map<char, TColor>& palette,
                        char background) {
  std::vector<std::string> both;
  both.reserve(rows.size());
  for (const std::string& row : rows) {
    std::string greyed = row;
    for (char& c : greyed)
      if (c != background) c = kGreyed;
    // A row 16 wide becomes 32, its greyed form starting at column 16.
    both.push_back(row + greyed);
  }
  std::map<char, TColor> colours = palette;
  // Added before construction, since the constructor rejects characters that have no palette
  // entry.
  colours[kGreyed] = clGray;
  return TGlyph(std::move(both), std::move(colours));
}

}  // namespace mac
