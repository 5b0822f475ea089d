#include "platform/data/RowTable.h"

#include <limits>

#include "platform/core/Exceptions.h"

namespace mac {

Variant RowTable::ValueAt(std::size_t row, std::size_t column) const {
  const Cell& c = At(row, column);
  switch (c.kind) {
    case Kind::Null: return Variant();
    case Kind::Text: return Variant(TextAt(row, column));
    case Kind::Float: return Variant(c.number);
    case Kind::Integer: return Variant(c.integer);
    case Kind::Date: return Variant(TDateTime(c.number));
    case Kind::Other: return Variant(false);
  }
  return Variant();
}

void RowTable::AddText(std::string_view s) {
  // Offsets are 32 bits wide: a table holds up to 4 GiB of text.
  if (texts_.size() + s.size() > std::numeric_limits<std::uint32_t>::max())
    throw EConvertError("A data packet holds more text than one table can keep");
  Cell c{{0.0}, Kind::Text};
  c.text = Span{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(s.size())};
  texts_.append(s);
  cells_.push_back(c);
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

void RowTable::Shrink() {
  cells_.shrink_to_fit();
  texts_.shrink_to_fit();
}

}  // namespace mac
