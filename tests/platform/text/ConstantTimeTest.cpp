/*
 * Runs one table of text pairs through ConstantTimeEquals and compares each answer with the
 * expected one.
 */
#include "platform/text/ConstantTime.h"

#include <gtest/gtest.h>

#include <string_view>

namespace mac {
namespace {

TEST(ConstantTimeEquals, IsTrueForEqualTextsOnly) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the null in "a\0", which a plain literal would lose, so "a" and "a\0" must
  // differ.
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"s3gr3do", "s3gr3do", true}, {"", "", true},           {"s3gr3do", "s3gr3dO", false},
      {"s3gr3do", "t3gr3do", false}, {"s3gr3do", "s3gr3do0", false}, {"", "s3", false},
      {"s3", "", false},             {"a"sv, "a\0"sv, false},  {"a\0"sv, "a"sv, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ConstantTimeEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace mac
