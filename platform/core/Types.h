#pragma once
#include <cstdint>
#include <compare>

namespace mac {

// Root of every object that can be the sender of an event.
class TObject {
public:
  virtual ~TObject() = default;
};

using Word = std::uint16_t;

// The platform's day number: days since 1899-12-30, the fraction is the time of day.
struct TDateTime {
  double Value = 0.0;
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : Value(v) {}
  friend constexpr auto operator<=>(const TDateTime&, const TDateTime&) = default;
};

}  // namespace mac
