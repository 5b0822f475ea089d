#pragma once
// What a subgroup's rule loads for a passenger count. Every quantity that is not whole is
// rounded up, so that a flight never leaves short: "Prop. Fixa" 1:N loads ceil(pax / N),
// "Loading" P% loads ceil(pax x P / 100), "Qtde. Fixa" loads its quantity (rounded up when it
// has decimals), "1 por Pax" one per passenger, "Prop. Variável" the quantity of the range the
// count falls in (both bounds inclusive). A rule that cannot load anything (no parameter, a
// proportion of 0 or below, no range for the count) loads no quantity.
#include <optional>
#include <string>
#include <vector>

namespace mac::planner {

struct PaxRange {
  double From = 0;
  double To = 0;
  double Quantity = 0;
};

// `type` is the rule's IDPROPSGPROD, `parameter` its CONFIGSUBGRUPO (none when null).
std::optional<double> LoadedQuantity(const std::string& type, std::optional<double> parameter,
                                     double passengers, const std::vector<PaxRange>& ranges);

// The first range whose bounds hold the count; none when no range does.
std::optional<PaxRange> RangeOf(const std::vector<PaxRange>& ranges, double passengers);

// The ranges in order of their first count from 0 up to `upTo` (or the last range's end, if
// higher), with every run of counts that no range holds as a line of its own (Gap).
struct RangeLine {
  PaxRange Range;
  bool Gap = false;
};
std::vector<RangeLine> RangeLines(std::vector<PaxRange> ranges, double upTo);

// How the rounding is said to the planner, in the preview and the README.
inline constexpr const char* kRoundingNote =
    "Arredondamento para cima: Prop. Fixa, Loading e Qtde. Fixa.";

}  // namespace mac::planner
