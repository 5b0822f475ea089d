/*
 * Drives the throttle with a clock passed in by hand, so waits of many seconds are checked without
 * sleeping.
 */
#include "gateway/LoginThrottle.h"

#include <gtest/gtest.h>

namespace mac::gateway {
namespace {

using std::chrono::seconds;

TEST(LoginThrottle, EachFailureDoublesTheWaitUpToTheCap) {
  LoginThrottle throttle({seconds(1), seconds(8), 100});
  TimePoint now{};
  EXPECT_EQ(throttle.WaitBefore("maria", now), Duration::zero());
  // The waits double from 1 second and stay at the cap of 8. Each round moves the clock to the
  // exact end of the wait, when the name is free again.
  for (int expected : {1, 2, 4, 8, 8}) {
    throttle.Failed("maria", now);
    EXPECT_EQ(throttle.WaitBefore("maria", now), seconds(expected));
    EXPECT_EQ(throttle.WaitBefore("jose", now), Duration::zero()) << "another name is not slowed";
    now += seconds(expected);
    EXPECT_EQ(throttle.WaitBefore("maria", now), Duration::zero());
  }
}

TEST(LoginThrottle, SuccessOrALongQuietClearsTheName) {
  LoginThrottle throttle({seconds(1), seconds(8), 100});
  TimePoint now{};
  throttle.Failed("maria", now);
  throttle.Failed("maria", now + seconds(1));
  throttle.Succeeded("maria");
  // Two failures stand before the success; had they been kept, this third one would cost 4 seconds
  // and not 1.
  throttle.Failed("maria", now + seconds(2));
  EXPECT_EQ(throttle.WaitBefore("maria", now + seconds(2)), seconds(1));

  // The wait ended (at 3 s) and another MaxDelay passed: the next failure starts afresh.
  throttle.Failed("maria", now + seconds(11));
  EXPECT_EQ(throttle.WaitBefore("maria", now + seconds(11)), seconds(1));
}

TEST(LoginThrottle, AFloodOfNamesKeepsTheTableBoundedAndForgetsTheOldestFirst) {
  LoginThrottle throttle({seconds(1), seconds(60), 3});
  TimePoint now{};
  throttle.Failed("maria", now);
  throttle.Failed("maria", now);  // blocked for 2 s: the longest wait
  // The table holds three names, so c arrives when maria, a and b fill it. Maria has 2 seconds
  // left, a and b have 1, and a is the older of those, so a is dropped.
  for (const char* name : {"a", "b", "c"}) throttle.Failed(name, now);
  EXPECT_GT(throttle.WaitBefore("maria", now), Duration::zero());
  EXPECT_EQ(throttle.WaitBefore("a", now), Duration::zero()) << "the shortest wait made room";
  EXPECT_GT(throttle.WaitBefore("c", now), Duration::zero());
}

}  // namespace
}  // namespace mac::gateway
