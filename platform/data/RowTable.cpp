/*
 * Converts between Variant values and packed cells, and manages the room of the cell and text
 * buffers. AddValue and ValueAt switch over the kinds in opposite directions, and AddLongText
 * takes the texts too long for a cell.
 */
#include "platform/data/RowTable.h"

#include <limits>

#include "platform/core/Exceptions.h"

namespace mac {

Variant RowTable::ValueAt(std::size_t row, std::size_t column) const {
  switch (KindAt(row, column)) {
    case Kind::Null: return Variant();
    case Kind::Text: return Variant(TextAt(row, column));
    case Kind::Float: return Variant(FloatAt(row, column));
    case Kind::Integer: return Variant(IntegerAt(row, column));
    case Kind::Date: return Variant(DateAt(row, column));
    case Kind::Other: return Variant(false);
  }
  return Variant();
}

void RowTable::AddLongText(std::string_view s) {
  // Offsets are 32 bits wide: a table holds up to 4 GiB of text.
  if (texts_.size() + s.size() > std::numeric_limits<std::uint32_t>::max())
    throw EConvertError("A data packet holds more text than one table can keep");
  // The size check comes first, so a refused text leaves no cell behind. The offset must be taken
  // before the append, while the buffer's size is still where this text will start.
  Cell& c = cells_.emplace_back(Kind::Text);
  c.Write(0, static_cast<std::uint32_t>(texts_.size()));
  c.Write(4, static_cast<std::uint32_t>(s.size()));
  texts_.append(s);
}

void RowTable::ReserveLike(std::size_t rows) {
  const std::size_t have = RowCount();
  if (have == 0 || rows <= have) return;
  cells_.reserve(rows * width_);
  // Whole bytes per row: 1000 bytes in 300 rows count as 3, so 900 rows reserve 2700. A low guess
  // only costs a later reallocation.
  texts_.reserve(texts_.size() / have * rows);
}

void RowTable::ShrinkIfLoose() {
  if (cells_.capacity() > cells_.size() + cells_.size() / 4) cells_.shrink_to_fit();
  if (texts_.capacity() > texts_.size() + texts_.size() / 4) texts_.shrink_to_fit();
}

void RowTable::AddValue(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: AddNull(); return;
    case VarType::String: AddText(v.AsString()); return;
    case VarType::Float: AddFloat(v.AsFloat()); return;
    case VarType::Integer: AddInteger(v.AsInteger()); return;
    case VarType::DateTime: AddDate(v.AsDateTime()); return;
    default: AddOther(); return;
  }
}

}  // namespace mac
