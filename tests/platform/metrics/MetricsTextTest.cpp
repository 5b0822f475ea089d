// Prometheus' text format as the servers write it: escapes, histograms, and promtool's word.
#include "platform/metrics/MetricsText.h"

#include <gtest/gtest.h>

#include "tests/support/MetricChanges.h"

namespace mac::metrics {
namespace {

// Help texts and label values escape differently. In both, a backslash is doubled and a line end
// becomes \n, but a quote is escaped only inside a label value, which is itself quoted. An empty
// label value is still written, and a sample without labels gets no braces.
TEST(MetricsText, LabelValuesAndHelpTextsAreEscapedAsTheFormatAsks) {
  MetricsText out;
  out.Family("mac_test_total", Type::Counter, "Quoted \"as is\", a back\\slash and\na line end.");
  out.Sample("mac_test_total", {{"path", "C:\\dir \"x\"\nnext"}, {"kind", ""}}, 3);
  out.Family("mac_test_open", Type::Gauge, "Plain.");
  out.Sample("mac_test_open", {}, 0);
  const std::string text = out.Take();
  EXPECT_EQ(text,
            "# HELP mac_test_total Quoted \"as is\", a back\\\\slash and\\na line end.\n"
            "# TYPE mac_test_total counter\n"
            "mac_test_total{path=\"C:\\\\dir \\\"x\\\"\\nnext\",kind=\"\"} 3\n"
            "# HELP mac_test_open Plain.\n"
            "# TYPE mac_test_open gauge\n"
            "mac_test_open 0\n");
  const auto promtool = mac::testing::CheckedByPromtool(text);
  EXPECT_EQ(promtool.Status, 0) << promtool.Said;
}

TEST(MetricsText, AHistogramsBucketsAreCumulativeAndItsCountIsTheLastOne) {
  SecondsHistogram h;
  // Each bucket counts what is at or below its bound. 0.0005 and 0.001 make 2 at le=0.001, 0.0011
  // makes 3 from 0.0025 on, 0.3 makes 4 from 0.5 on, and 45 is above the 30 s bound, so it shows
  // only in +Inf and the count. The sum is 45.3026.
  for (const double seconds : {0.0005, 0.001, 0.0011, 0.3, 45.0}) h.Observe(seconds);
  MetricsText out;
  out.Family("mac_test_seconds", Type::Histogram, "Durations.");
  out.Histogram("mac_test_seconds", {{"method", "M"}}, h);
  const std::string text = out.Take();
  struct Case {
    std::string series;
    double value;
  } cases[] = {
      {R"(mac_test_seconds_bucket{method="M",le="0.001"})", 2},  // a bound holds what equals it
      {R"(mac_test_seconds_bucket{method="M",le="0.0025"})", 3},
      {R"(mac_test_seconds_bucket{method="M",le="0.25"})", 3},
      {R"(mac_test_seconds_bucket{method="M",le="0.5"})", 4},
      {R"(mac_test_seconds_bucket{method="M",le="30"})", 4},
      {R"(mac_test_seconds_bucket{method="M",le="+Inf"})", 5},
      {R"(mac_test_seconds_count{method="M"})", 5},
      {R"(mac_test_seconds_sum{method="M"})", 45.3026},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(mac::testing::MetricSample(text, c.series), c.value) << c.series;
  const auto promtool = mac::testing::CheckedByPromtool(text);
  EXPECT_EQ(promtool.Status, 0) << promtool.Said;
  // The output must be empty too, so a remark from promtool that leaves its exit status at zero
  // still fails the test.
  EXPECT_EQ(promtool.Said, "");
}

}  // namespace
}  // namespace mac::metrics
