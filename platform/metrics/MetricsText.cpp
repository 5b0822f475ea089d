/*
 * Builds the answer by appending to one string. Family writes the two heading lines; Sample and
 * Histogram then write value lines through Series, which writes the name and labels and leaves the
 * value to its caller. The order of calls is the order of the text, so a family must come before
 * its samples.
 */
#include "platform/metrics/MetricsText.h"

#include <cstdio>

namespace mac::metrics {
namespace {

const char* TypeName(Type type) {
  switch (type) {
    case Type::Counter: return "counter";
    case Type::Gauge: return "gauge";
    case Type::Histogram: break;
  }
  return "histogram";
}

// The format's escapes: a backslash and a line end everywhere, a double quote in label values.
void Escaped(std::string& out, std::string_view text, bool quoted) {
  for (const char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '"' && quoted) out += "\\\"";
    else out += c;
  }
}

std::string Bound(double seconds) {
  char text[32];
  // %g drops trailing zeros, so 0.0025 stays as it is and 1 is not written as 1.000000.
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace

MetricsText& MetricsText::Family(std::string_view name, Type type, std::string_view help) {
  text_ += "# HELP ";
  text_ += name;
  text_ += ' ';
  Escaped(text_, help, false);
  text_ += "\n# TYPE ";
  text_ += name;
  text_ += ' ';
  text_ += TypeName(type);
  text_ += '\n';
  return *this;
}

void MetricsText::Series(std::string_view name, std::initializer_list<Label> labels, const Label* last) {
  text_ += name;
  if (labels.size() == 0 && !last) return;
  // The brace serves as the first separator and a comma after it, which gives {a="1",b="2"}; with
  // no label at all the braces are left out.
  char separator = '{';
  const auto add = [&](const Label& l) {
    text_ += separator;
    text_ += l.Name;
    text_ += "=\"";
    Escaped(text_, l.Value, true);
    text_ += '"';
    separator = ',';
  };
  for (const Label& l : labels) add(l);
  if (last) add(*last);
  text_ += '}';
}

MetricsText& MetricsText::Sample(std::string_view name, std::initializer_list<Label> labels, std::uint64_t value) {
  Series(name, labels, nullptr);
  text_ += ' ';
  text_ += std::to_string(value);
  text_ += '\n';
  return *this;
}

MetricsText& MetricsText::Histogram(std::string_view name, std::initializer_list<Label> labels,
                                    const SecondsHistogram& h) {
  const SecondsHistogram::Counts counts = h.Read();
  const std::string bucket = std::string(name) + "_bucket";
  // Goes one past the bounds: 14 bounds give 15 lines, the last, at b = 14, being +Inf.
  for (std::size_t b = 0; b <= SecondsHistogram::kBounds.size(); ++b) {
    const std::string le = b < SecondsHistogram::kBounds.size() ? Bound(SecondsHistogram::kBounds[b]) : "+Inf";
    // The label only views le, which must therefore live until Series has written it.
    const Label bound{"le", le};
    Series(bucket, labels, &bound);
    text_ += ' ';
    text_ += std::to_string(counts.Cumulative[b]);
    text_ += '\n';
  }
  char sum[48];
  // Six decimals, as the histogram keeps its sum in whole microseconds.
  std::snprintf(sum, sizeof sum, " %.6f\n", counts.Seconds);
  Series(std::string(name) + "_sum", labels, nullptr);
  text_ += sum;
  return Sample(std::string(name) + "_count", labels, counts.Cumulative.back());
}

}  // namespace mac::metrics
