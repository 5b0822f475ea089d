/*
 * Computes the box of an open list from its item texts, its owner's cells and the buffer's size,
 * then paints frame, items and scroll marks in one pass. Nothing is kept between calls: the scroll
 * position is derived afresh from the highlighted index. The caller's clip is replaced during
 * painting and put back before the box is returned.
 */
#include "hostapp/tui/DropList.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

CellStyle DropListStyle() { return Styled(clMenuText, clMenu); }

CellRect PaintDropList(CellBuffer& buffer, const CellRect& owner, const std::vector<std::string>& items,
                       int highlight, int maxRows) {
  const int count = static_cast<int>(items.size());
  // At least one row remains, so an empty list still opens as a frame around a blank line.
  const int rows = std::max(std::min(count, std::max(maxRows, 1)), 1);
  // The frame's two columns and the items' margins: a cell each side.
  int inner = owner.Width();
  for (const std::string& item : items) inner = std::max(inner, static_cast<int>(Utf8Length(item)) + 2);
  const int width = std::min(inner + 2, buffer.Cols());
  const int height = rows + 2;
  const int left = std::clamp(owner.Left - 1, 0, std::max(buffer.Cols() - width, 0));
  // Where neither side has room for the whole box, it goes below.
  const bool below = owner.Bottom + height <= buffer.Rows() || owner.Top - height < 0;
  const int top = below ? owner.Bottom : owner.Top - height;
  const CellRect box{left, top, left + width, top + height};
  const CellRect list{left + 1, top + 1, left + width - 1, top + height - 1};
  // The first item shown keeps the highlighted one in view.
  const int first = std::clamp(highlight - rows + 1, 0, std::max(count - rows, 0));

  const CellRect saved = buffer.Clip();
  buffer.ResetClip();
  const CellStyle plain = DropListStyle();
  buffer.Fill(box, plain);
  buffer.Frame(box, plain);
  // With 20 items, 8 rows and highlight 9, first is 2: items 2 to 9 show and the highlight is on
  // the last row.
  for (int i = 0; i < rows && first + i < count; ++i) {
    const int index = first + i;
    const CellStyle style = index == highlight ? SelectionStyle() : plain;
    const int row = list.Top + i;
    if (index == highlight) buffer.Fill({list.Left, row, list.Right, row + 1}, style);
    buffer.TextFit(list.Left + 1, row, items[static_cast<std::size_t>(index)], list.Width() - 2, style);
  }
  if (first > 0) buffer.Text(list.Right - 1, list.Top, "\xE2\x96\xB2", plain);
  if (first + rows < count) buffer.Text(list.Right - 1, list.Bottom - 1, "\xE2\x96\xBC", plain);
  buffer.SetClip(saved);
  return box;
}

}  // namespace mac::hostapp::tui
