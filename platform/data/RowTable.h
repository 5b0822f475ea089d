#pragma once
// Rows of one field list in one block: a 16-byte cell per value, row after row, short texts
// inside their cells and longer ones in one shared buffer. Filling a table allocates per
// table, not per value, and a table once built is read-only, so that a data set can hold the
// very table a decoder made.
#include <cstdint>
#include <cstring>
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
  std::size_t RowCount() const { return rows_; }

  Kind KindAt(std::size_t row, std::size_t column) const {
    const Cell& c = At(row, column);
    return c.tag == kShortText ? Kind::Text : static_cast<Kind>(c.tag);
  }
  std::string_view TextAt(std::size_t row, std::size_t column) const {
    const Cell& c = At(row, column);
    if (c.tag == kShortText) return {c.bytes, static_cast<std::size_t>(c.bytes[kShortMax])};
    return {texts_.data() + c.Read<std::uint32_t>(0), c.Read<std::uint32_t>(4)};
  }
  double FloatAt(std::size_t row, std::size_t column) const { return At(row, column).Read<double>(0); }
  std::int64_t IntegerAt(std::size_t row, std::size_t column) const {
    return At(row, column).Read<std::int64_t>(0);
  }
  TDateTime DateAt(std::size_t row, std::size_t column) const { return TDateTime(FloatAt(row, column)); }
  // The cell as a value; Other reads as a truth value (false).
  Variant ValueAt(std::size_t row, std::size_t column) const;

  // Appending, value by value in field order; EndRow closes a row of Width() values.
  void AddNull() { cells_.emplace_back(Kind::Null); }
  void AddText(std::string_view s) {
    if (s.size() > kShortMax) return AddLongText(s);
    Cell& c = cells_.emplace_back(kShortText);
    CopyShort(c.bytes, s.data(), s.size());
    c.bytes[kShortMax] = static_cast<char>(s.size());
  }
  void AddFloat(double d) { cells_.emplace_back(Kind::Float).Write(0, d); }
  void AddInteger(std::int64_t i) { cells_.emplace_back(Kind::Integer).Write(0, i); }
  void AddDate(TDateTime d) { cells_.emplace_back(Kind::Date).Write(0, d.Value); }
  void AddOther() { cells_.emplace_back(Kind::Other); }
  void AddValue(const Variant& v);
  void EndRow() { ++rows_; }
  // Room for `rows` rows in all, judged by the rows already in (their texts' length).
  void ReserveLike(std::size_t rows);
  // Gives back room a wrong guess left unused, when that is much.
  void ShrinkIfLoose();

  // Heap held by the table, for the memory figures of a loaded data set.
  std::size_t HeapBytes() const { return cells_.capacity() * sizeof(Cell) + texts_.capacity(); }

private:
  static constexpr std::size_t kShortMax = 14;  // bytes of text a cell holds itself
  static constexpr std::uint8_t kShortText = 0x80;
  // Fifteen bytes of content and the tag; numbers and spans are copied in and out, since
  // the bytes have no alignment.
  struct Cell {
    explicit Cell(Kind kind) : tag(static_cast<std::uint8_t>(kind)) {}
    explicit Cell(std::uint8_t t) : tag(t) {}
    template <typename T>
    T Read(std::size_t at) const {
      T v;
      std::memcpy(&v, bytes + at, sizeof v);
      return v;
    }
    template <typename T>
    void Write(std::size_t at, T v) {
      std::memcpy(bytes + at, &v, sizeof v);
    }
    char bytes[kShortMax + 1] = {};
    std::uint8_t tag;
  };
  static_assert(sizeof(Cell) == 16);
  const Cell& At(std::size_t row, std::size_t column) const { return cells_[row * width_ + column]; }
  void AddLongText(std::string_view s);
  // Copies up to kShortMax bytes in two fixed-size moves that may overlap, which the
  // compiler keeps inline, where a copy of a variable size is a call.
  static void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }

  std::size_t width_;
  std::size_t rows_ = 0;
  std::vector<Cell> cells_;
  std::string texts_;
};

}  // namespace mac
