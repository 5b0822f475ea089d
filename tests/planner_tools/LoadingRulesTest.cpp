// What each rule loads for a passenger count: rounded up wherever a share is not whole, and
// the passenger ranges with the counts no range holds.
#include <gtest/gtest.h>

#include "planner_tools/LoadingRules.h"

namespace mac::planner {
namespace {

const std::vector<PaxRange> kRanges{{0, 60, 70}, {61, 120, 130}, {150, 200, 210}};

TEST(LoadedQuantity, EachRuleAtTheCountsAroundItsEdges) {
  struct Case {
    const char* type;
    std::optional<double> parameter;
    double passengers;
    std::optional<double> loaded;
  };
  const Case cases[] = {
      {"1", std::nullopt, 0, 0},
      {"1", std::nullopt, 127, 127},
      // 1:2 -> half the passengers, a half rounded up.
      {"2", 2, 120, 60},
      {"2", 2, 121, 61},
      {"2", 2.5, 10, 4},
      {"2", 0, 100, std::nullopt},
      {"2", -3, 100, std::nullopt},
      {"2", std::nullopt, 100, std::nullopt},
      // 95% of 20 is exactly 19; of 21, 19.95 -> 20; 150 x 95 / 100 is 142.5 -> 143.
      {"4", 95, 20, 19},
      {"4", 95, 21, 20},
      {"4", 95, 150, 143},
      // 7% of 100 is 7.000000000000001 in binary: still 7.
      {"4", 7, 100, 7},
      {"4", 0, 100, 0},
      {"4", 100, 33, 33},
      {"4", std::nullopt, 33, std::nullopt},
      {"5", 40, 500, 40},
      {"5", 2.2, 500, 3},
      {"5", std::nullopt, 500, std::nullopt},
      // The ranges' bounds both belong to them; 121 to 149 and past 200 have none.
      {"3", std::nullopt, 60, 70},
      {"3", std::nullopt, 61, 130},
      {"3", std::nullopt, 120, 130},
      {"3", std::nullopt, 121, std::nullopt},
      {"3", std::nullopt, 150, 210},
      {"3", std::nullopt, 201, std::nullopt},
      {"", 3, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.passengers));
    EXPECT_EQ(LoadedQuantity(c.type, c.parameter, c.passengers, kRanges), c.loaded);
  }
}

TEST(RangeLines, GapsFromZeroUpToTheHighestCountAreFlagged) {
  const std::vector<PaxRange> ranges{{150, 200, 210}, {10, 60, 70}, {61, 120, 130}};
  const std::vector<RangeLine> lines = RangeLines(ranges, 230);
  const std::vector<std::tuple<double, double, bool>> expected{
      {0, 9, true}, {10, 60, false}, {61, 120, false}, {121, 149, true}, {150, 200, false}, {201, 230, true}};
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::make_tuple(lines[i].Range.From, lines[i].Range.To, lines[i].Gap), expected[i]);
  }
  // Up to a count inside the last range: nothing after it.
  EXPECT_EQ(RangeLines({{0, 50, 1}}, 50).size(), 1u);
  // No range at all: every count up to the highest is without one.
  const std::vector<RangeLine> none = RangeLines({}, 80);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].Gap);
  EXPECT_EQ(none[0].Range.To, 80);
}

}  // namespace
}  // namespace mac::planner
