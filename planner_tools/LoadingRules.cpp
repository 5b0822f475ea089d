#include "planner_tools/LoadingRules.h"

#include <algorithm>
#include <cmath>

namespace mac::planner {

namespace {

// 150 x 95 / 100 is 142.50000000000003 in binary floating point: a whole count that the
// arithmetic only missed by its last bits is not rounded up past itself.
double RoundUp(double v) {
  const double nearest = std::round(v);
  return std::abs(v - nearest) < 1e-9 ? nearest : std::ceil(v);
}

}  // namespace

std::optional<PaxRange> RangeOf(const std::vector<PaxRange>& ranges, double passengers) {
  for (const PaxRange& r : ranges)
    if (r.From <= passengers && passengers <= r.To) return r;
  return std::nullopt;
}

std::optional<double> LoadedQuantity(const std::string& type, std::optional<double> parameter,
                                     double passengers, const std::vector<PaxRange>& ranges) {
  if (type == "1") return passengers;
  if (type == "3") {
    const auto range = RangeOf(ranges, passengers);
    if (!range) return std::nullopt;
    return range->Quantity;
  }
  if (!parameter) return std::nullopt;
  if (type == "2") {
    if (*parameter <= 0) return std::nullopt;
    return RoundUp(passengers / *parameter);
  }
  if (type == "4") return RoundUp(passengers * *parameter / 100);
  if (type == "5") return RoundUp(*parameter);
  return std::nullopt;
}

std::vector<RangeLine> RangeLines(std::vector<PaxRange> ranges, double upTo) {
  std::sort(ranges.begin(), ranges.end(),
            [](const PaxRange& a, const PaxRange& b) { return a.From < b.From; });
  std::vector<RangeLine> lines;
  double next = 0;  // the first count no line holds yet
  for (const PaxRange& r : ranges) {
    if (r.From > next) lines.push_back({{next, r.From - 1, 0}, true});
    lines.push_back({r, false});
    next = std::max(next, r.To + 1);
  }
  if (upTo >= next) lines.push_back({{next, upTo, 0}, true});
  return lines;
}

}  // namespace mac::planner
