#pragma once
// Prometheus' text format, as the servers answer /metrics: each family's HELP and TYPE lines
// before its samples, label values escaped, a histogram as its cumulative buckets, sum and
// count.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/metrics/SecondsHistogram.h"

namespace mac::metrics {

inline constexpr const char* kContentType = "text/plain; version=0.0.4";

enum class Type { Counter, Gauge, Histogram };

struct Label {
  std::string_view Name;   // the program's own: [a-z_]+
  std::string_view Value;  // any text; escaped as it is written
};

class MetricsText {
public:
  // Begins a family; its samples follow, named `name` (a histogram's with their suffixes).
  MetricsText& Family(std::string_view name, Type type, std::string_view help);
  MetricsText& Sample(std::string_view name, std::initializer_list<Label> labels, std::uint64_t value);
  // The series of one histogram of the family `name`.
  MetricsText& Histogram(std::string_view name, std::initializer_list<Label> labels, const SecondsHistogram& h);

  std::string Take() { return std::move(text_); }

private:
  void Series(std::string_view name, std::initializer_list<Label> labels, const Label* last);

  std::string text_;
};

}  // namespace mac::metrics
