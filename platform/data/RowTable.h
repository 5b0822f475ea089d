#pragma once
// Rows of one field list in one block: a fixed-size cell per value, row after row, and every
// text in one shared buffer. Filling a table allocates per table, not per value, and a table
// once built is read-only, so that a data set can hold the very table a decoder made.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/data/Variant.h"

namespace mac {

class RowTable {
public:
  // What a cell holds; Other stands for a value no packet field can take (a truth value, an
  // object), kept so that the data set's check can refuse it.
  enum class Kind : std::uint8_t { Null, Text, Float, Integer, Date, Other };

  explicit RowTable(std::size_t width = 0) : width_(width) {}

  std::size_t Width() const { return width_; }
  std::size_t RowCount() const { return width_ ? cells_.size() / width_ : 0; }

  Kind KindAt(std::size_t row, std::size_t column) const { return At(row, column).kind; }
  std::string_view TextAt(std::size_t row, std::size_t column) const {
    const Cell& c = At(row, column);
    return {texts_.data() + c.text.offset, c.text.size};
  }
  double FloatAt(std::size_t row, std::size_t column) const { return At(row, column).number; }
  std::int64_t IntegerAt(std::size_t row, std::size_t column) const { return At(row, column).integer; }
  TDateTime DateAt(std::size_t row, std::size_t column) const { return TDateTime(At(row, column).number); }
  // The cell as a value; Other reads as a truth value (false).
  Variant ValueAt(std::size_t row, std::size_t column) const;

  // Appending, value by value in field order; a row is complete after Width() values.
  void AddNull() { cells_.push_back(Cell{{0.0}, Kind::Null}); }
  void AddText(std::string_view s);
  void AddFloat(double d) { cells_.push_back(Cell{{d}, Kind::Float}); }
  void AddInteger(std::int64_t i) {
    Cell c{{0.0}, Kind::Integer};
    c.integer = i;
    cells_.push_back(c);
  }
  void AddDate(TDateTime d) { cells_.push_back(Cell{{d.Value}, Kind::Date}); }
  void AddOther() { cells_.push_back(Cell{{0.0}, Kind::Other}); }
  void AddValue(const Variant& v);
  // Gives back what the appends reserved beyond their need.
  void Shrink();

  // Heap held by the table, for the memory figures of a loaded data set.
  std::size_t HeapBytes() const { return cells_.capacity() * sizeof(Cell) + texts_.capacity(); }

private:
  struct Span {
    std::uint32_t offset;
    std::uint32_t size;
  };
  struct Cell {
    union {
      double number;
      std::int64_t integer;
      Span text;
    };
    Kind kind;
  };
  const Cell& At(std::size_t row, std::size_t column) const { return cells_[row * width_ + column]; }

  std::size_t width_;
  std::vector<Cell> cells_;
  std::string texts_;
};

}  // namespace mac
