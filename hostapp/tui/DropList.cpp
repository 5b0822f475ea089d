#include "hostapp/tui/DropList.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace mac::hostapp::tui {

CellRect PaintDropList(CellBuffer& buffer, const CellRect& owner, const std::vector<std::string>& items,
                       int highlight, int maxRows, TColor bg) {
  const int count = static_cast<int>(items.size());
  const int rows = std::max(std::min(count, std::max(maxRows, 1)), 1);
  int width = owner.Width();
  for (const std::string& item : items) width = std::max(width, static_cast<int>(Utf8Length(item)) + 2);
  width = std::min(width, buffer.Cols());
  const int left = std::clamp(owner.Left, 0, std::max(buffer.Cols() - width, 0));
  const bool below = owner.Bottom + rows <= buffer.Rows() || owner.Top - rows < 0;
  const int top = below ? owner.Bottom : owner.Top - rows;
  const CellRect list{left, top, left + width, top + rows};
  // The first item shown keeps the highlighted one in view.
  const int first = std::clamp(highlight - rows + 1, 0, std::max(count - rows, 0));

  const CellRect saved = buffer.Clip();
  buffer.ResetClip();
  const CellStyle plain = Styled(clWindowText, bg);
  buffer.Fill(list, plain);
  for (int i = 0; i < rows && first + i < count; ++i) {
    const int index = first + i;
    const CellStyle style = index == highlight ? SelectionStyle() : plain;
    if (index == highlight) {
      buffer.Fill({left, top + i, left + width, top + i + 1}, style);
    }
    buffer.TextFit(left + 1, top + i, items[static_cast<std::size_t>(index)], width - 2, style);
  }
  if (first > 0) buffer.Text(list.Right - 1, top, "\xE2\x96\xB2", plain);
  if (first + rows < count) buffer.Text(list.Right - 1, list.Bottom - 1, "\xE2\x96\xBC", plain);
  buffer.SetClip(saved);
  return list;
}

}  // namespace mac::hostapp::tui
