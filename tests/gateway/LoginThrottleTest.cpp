/*
 * Checks how login attempts are slowed down and limited, with every moment passed in as a value so
 * that no test has to sleep. Begin answers Check, Wait or Busy. A Check stays under way until
 * Failed or Succeeded reports its result, so a test that leaves one open does so to occupy the
 * name or the slot. Failures count against the pair of name and address, and also against the
 * address as a whole.
 */
#include "gateway/LoginThrottle.h"

#include <gtest/gtest.h>

namespace mac::gateway {
namespace {

using std::chrono::seconds;
using Verdict = LoginThrottle::Verdict;

// The defaults leave the address allowance and the number of checks out of play, so a test lowers
// just the limit it is about. Delays run from 1 s to a cap of 8 s.
LoginThrottle::Options Small(int addressAllowance = 100, std::size_t maxChecks = 10) {
  LoginThrottle::Options o;
  o.FirstDelay = seconds(1);
  o.MaxDelay = seconds(8);
  o.AddressAllowance = addressAllowance;
  o.MaxChecks = maxChecks;
  o.MaxTracked = 100;
  return o;
}

const LoginAttempt kMariaHere{"maria", "10.0.0.1"};
const LoginAttempt kMariaThere{"maria", "10.0.0.2"};
const LoginAttempt kJoseHere{"jose", "10.0.0.1"};

// Begins and fails an attempt at `now`.
void Fail(LoginThrottle& throttle, const LoginAttempt& a, TimePoint now) {
  // A failed ASSERT returns only from this helper: Failed is then skipped, but the calling test
  // goes on.
  ASSERT_EQ(throttle.Begin(a, now).Outcome, Verdict::Check) << a.Name << " from " << a.Address;
  throttle.Failed(a, now);
}

TEST(LoginThrottle, EachFailureOfANameFromAnAddressDoublesItsWaitUpToTheCap) {
  LoginThrottle throttle(Small());
  TimePoint now{};
  // The waits double from FirstDelay, 1, 2, 4, 8, and the fifth stays at 8 because MaxDelay caps
  // it.
  for (long expected : {1, 2, 4, 8, 8}) {
    Fail(throttle, kMariaHere, now);
    const auto d = throttle.Begin(kMariaHere, now);
    EXPECT_EQ(d.Outcome, Verdict::Wait);
    EXPECT_EQ(d.Wait, seconds(expected));
    // The real planner at another address, and another name here, go on at once.
    for (const auto& other : {kMariaThere, kJoseHere}) {
      EXPECT_EQ(throttle.Begin(other, now).Outcome, Verdict::Check) << other.Name << " from " << other.Address;
      // Ends the check just begun. Left open, it would keep the name occupied, and the next Begin
      // for maria would answer Wait for that reason instead of the delay.
      throttle.Succeeded(other);
    }
    // Moves exactly to the end of the wait, where Fail needs a Check: a wait of 1 s is over at 1
    // s, not just after it.
    now += seconds(expected);
  }
  EXPECT_EQ(throttle.Begin(kMariaHere, now).Outcome, Verdict::Check);
}

TEST(LoginThrottle, OneCheckPerNameIsUnderWayAndABurstGetsOneCheck) {
  LoginThrottle throttle(Small(100, 2));
  const TimePoint now{};
  int checks = 0;
  // The first attempt takes maria's check and the other 199 are turned away, although a second
  // slot is free: the limit per name applies before the limit of two in all.
  for (int i = 0; i < 200; ++i)
    if (throttle.Begin(kMariaHere, now).Outcome == Verdict::Check) ++checks;
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(throttle.Begin(kMariaThere, now).Outcome, Verdict::Wait) << "the name's check is under way";
  EXPECT_EQ(throttle.Begin(kJoseHere, now).Outcome, Verdict::Check);
  EXPECT_EQ(throttle.Begin({"ana", "10.0.0.3"}, now).Outcome, Verdict::Busy) << "two checks are under way";
  EXPECT_EQ(throttle.ChecksUnderWay(), 2u);

  throttle.Failed(kMariaHere, now);
  EXPECT_EQ(throttle.Begin(kMariaHere, now).Outcome, Verdict::Wait) << "the failure is counted";
  EXPECT_EQ(throttle.Begin(kMariaThere, now).Outcome, Verdict::Check);
}

TEST(LoginThrottle, AddressesWithFailuresCannotTakeTheChecksOfThoseWithout) {
  // With MaxChecks at 1, addresses with failures and addresses without each have one check of
  // their own, so two can be under way at once.
  LoginThrottle throttle(Small(100, 1));
  const TimePoint now{};
  Fail(throttle, {"a", "10.0.0.9"}, now);
  Fail(throttle, {"x", "10.0.0.8"}, now);
  const auto guess = throttle.Begin({"b", "10.0.0.9"}, now);
  EXPECT_EQ(guess.Outcome, Verdict::Check);
  EXPECT_FALSE(guess.Clean);
  EXPECT_EQ(throttle.Begin({"c", "10.0.0.8"}, now).Outcome, Verdict::Busy) << "10.0.0.8 failed before";
  const auto planner = throttle.Begin(kMariaThere, now);
  EXPECT_EQ(planner.Outcome, Verdict::Check);
  EXPECT_TRUE(planner.Clean);
  EXPECT_EQ(throttle.Begin(kJoseHere, now).Outcome, Verdict::Busy) << "the clean addresses' one check is taken";
  throttle.Succeeded(kMariaThere);
  throttle.Failed({"b", "10.0.0.9"}, now);
  const auto refusedBefore = throttle.Begin(kJoseHere, now);
  EXPECT_EQ(refusedBefore.Outcome, Verdict::Check);
  EXPECT_FALSE(refusedBefore.Clean) << "its address was refused for want of a check";
}

TEST(LoginThrottle, AnAddressPastItsAllowanceWaitsForEveryName) {
  LoginThrottle throttle(Small(2));
  const TimePoint now{};
  Fail(throttle, {"a", "10.0.0.9"}, now);
  Fail(throttle, {"b", "10.0.0.9"}, now);
  EXPECT_EQ(throttle.Begin({"c", "10.0.0.9"}, now).Outcome, Verdict::Check) << "within the allowance";
  // The third failure is the first past the allowance of two, so the address gets the first delay
  // of 1 s, even for the name d, which never failed.
  throttle.Failed({"c", "10.0.0.9"}, now);
  const auto d = throttle.Begin({"d", "10.0.0.9"}, now);
  EXPECT_EQ(d.Outcome, Verdict::Wait);
  EXPECT_EQ(d.Wait, seconds(1));
  EXPECT_EQ(throttle.Begin({"d", "10.0.0.8"}, now).Outcome, Verdict::Check) << "another address is not slowed";
}

TEST(LoginThrottle, SuccessClearsThePairAndALongQuietClearsEverything) {
  LoginThrottle throttle(Small(1));
  TimePoint now{};
  Fail(throttle, kMariaHere, now);
  now += seconds(1);
  Fail(throttle, kMariaHere, now);
  now += seconds(2);
  ASSERT_EQ(throttle.Begin(kMariaHere, now).Outcome, Verdict::Check);
  throttle.Succeeded(kMariaHere);
  // Begins at the same instant as the success, which shows that no wait is left on the pair.
  ASSERT_EQ(throttle.Begin(kMariaHere, now).Outcome, Verdict::Check);
  throttle.Failed(kMariaHere, now);
  // The pair starts afresh (1 s); the address, past its allowance of one for the second
  // time, waits 2 s, for every name.
  EXPECT_EQ(throttle.Begin(kMariaHere, now).Wait, seconds(2));
  EXPECT_EQ(throttle.Begin(kJoseHere, now).Wait, seconds(2));

  // The wait ended and another MaxDelay passed: the next failures start afresh.
  now += seconds(12);
  // This is second 15. The address's wait ended at 5 s and the quiet period at 13 s, so its count
  // is back to zero, this failure is within the allowance, and only the pair's 1 s remains.
  Fail(throttle, kMariaHere, now);
  EXPECT_EQ(throttle.Begin(kMariaHere, now).Wait, seconds(1));
}

TEST(LoginThrottle, AFloodOfNamesKeepsTheTableBoundedAndForgetsTheOldestFirst) {
  auto options = Small();
  options.MaxDelay = seconds(60);
  options.MaxTracked = 3;
  LoginThrottle throttle(options);
  const TimePoint now{};
  const LoginAttempt maria{"maria", "10.0.0.1"};
  Fail(throttle, maria, now);
  // Reported without a Begin, which would answer Wait here; it doubles maria's wait from 1 s to 2
  // s.
  throttle.Failed(maria, now);  // blocked for 2 s: the longest wait
  // Maria, a and b fill the three places, so c pushes one out. Maria's 2 s outlasts the 1 s of the
  // others, and of those a came first.
  for (const char* name : {"a", "b", "c"}) throttle.Failed({name, "10.0.0.1"}, now);
  EXPECT_EQ(throttle.Begin(maria, now).Outcome, Verdict::Wait);
  EXPECT_EQ(throttle.Begin({"a", "10.0.0.1"}, now).Outcome, Verdict::Check) << "the shortest wait made room";
  EXPECT_EQ(throttle.Begin({"c", "10.0.0.1"}, now).Outcome, Verdict::Wait);
}

}  // namespace
}  // namespace mac::gateway
