/*
 * Checks how sessions are admitted, found and ended, with the time passed in as a value. The table
 * closes nothing on its own: Due and Idle report session numbers, and the caller ends those
 * sessions with Close. Until then a session counts against the limits, even if Find no longer
 * returns it. After Close, the reason can still be asked for by session id.
 */
#include "gateway/SessionTable.h"

#include <gtest/gtest.h>

namespace mac::gateway {
namespace {

using std::chrono::seconds;

// Grace is shorter than Lifetime and Lifetime shorter than Idle, so the idle limit plays no part
// unless a test lowers it.
SessionLimits Limits() {
  SessionLimits l;
  l.PerPlanner = 2;
  l.Total = 3;
  l.Grace = seconds(60);
  l.Lifetime = seconds(3600);
  l.Idle = seconds(7200);
  return l;
}

TEST(SessionTable, LimitsPerPlannerAndInAllUntilASessionCloses) {
  SessionTable table(Limits());
  const TimePoint now{};
  EXPECT_EQ(table.Admit("maria"), Admission::Admitted);
  const auto first = table.Open("maria", now).Number;
  table.Open("maria", now);
  EXPECT_EQ(table.Admit("maria"), Admission::PlannerFull);
  EXPECT_EQ(table.Admit("jose"), Admission::Admitted);
  table.Open("jose", now);
  EXPECT_EQ(table.Admit("ana"), Admission::GatewayFull);
  table.Close(first, EndReason::LoggedOut);
  // Admit only answers and reserves no place: two sessions are open now, and if this call took the
  // third place, ana would be refused on the next line.
  EXPECT_EQ(table.Admit("maria"), Admission::Admitted);
  EXPECT_EQ(table.Admit("ana"), Admission::Admitted);
  EXPECT_EQ(table.CountOf("maria"), 1u);
}

TEST(SessionTable, SessionsHaveDistinctIdsAndNumbersAndAreFoundByThem) {
  SessionTable table(Limits());
  const TimePoint now{};
  // Copies, so that the ids and numbers stay usable after Close has removed the entry.
  const Session a = table.Open("maria", now);
  const Session b = table.Open("maria", now);
  EXPECT_NE(a.Id, b.Id);
  EXPECT_NE(a.Number, b.Number);
  ASSERT_NE(table.Find(b.Id, now), nullptr);
  EXPECT_EQ(table.Find(b.Id, now)->Number, b.Number);
  EXPECT_EQ(table.Find(NewSessionId(), now), nullptr);
  table.Close(b.Number, EndReason::Left);
  EXPECT_EQ(table.Find(b.Id, now), nullptr);
  EXPECT_EQ(table.FindNumber(b.Number), nullptr);
}

TEST(SessionTable, ASessionWithoutABrowserEndsAfterTheGracePeriod) {
  SessionTable table(Limits());
  TimePoint now{};
  const Session s = table.Open("maria", now);
  EXPECT_EQ(table.NextDue(), now + seconds(60)) << "a browser that never connects counts from login";
  table.BrowserConnected(s.Number);
  // Windows are counted, so each BrowserConnected needs its own BrowserGone before the grace
  // period can start.
  table.BrowserConnected(s.Number);  // a second window
  now += seconds(120);
  EXPECT_TRUE(table.Due(now).empty());
  table.BrowserGone(s.Number, now);
  now += seconds(120);
  EXPECT_TRUE(table.Due(now).empty()) << "one window is still there";
  // The last window leaves at 240 s, so the grace period runs to 300 s: the session is found at
  // 299 s and no longer at 300 s, although nobody has closed it.
  table.BrowserGone(s.Number, now);
  EXPECT_NE(table.Find(s.Id, now + seconds(59)), nullptr);
  EXPECT_EQ(table.Find(s.Id, now + seconds(60)), nullptr);
  EXPECT_EQ(table.Due(now + seconds(60)), std::vector<std::uint64_t>{s.Number});
  EXPECT_EQ(table.Count(), 1u) << "it counts until closed";
}

TEST(SessionTable, ASessionEndsAtItsLifetimeEvenWithABrowser) {
  SessionTable table(Limits());
  const TimePoint start{};
  const Session s = table.Open("maria", start);
  table.BrowserConnected(s.Number);
  // With a browser connected the grace period is off and Idle lies at 7200 s, so the lifetime
  // comes first.
  EXPECT_EQ(table.NextDue(), start + seconds(3600));
  EXPECT_NE(table.Find(s.Id, start + seconds(3599)), nullptr);
  EXPECT_EQ(table.Find(s.Id, start + seconds(3600)), nullptr);
  EXPECT_EQ(table.Due(start + seconds(3600)), std::vector<std::uint64_t>{s.Number});
}

TEST(SessionTable, AnIdlePageIsReportedOnceAndAnEndedSessionSaysWhy) {
  auto limits = Limits();
  limits.Idle = seconds(600);
  SessionTable table(limits);
  TimePoint now{};
  const Session s = table.Open("maria", now);
  EXPECT_EQ(table.NextDue(), now + seconds(60)) << "without a browser the grace period comes first";
  table.BrowserConnected(s.Number);
  EXPECT_EQ(table.NextDue(), now + seconds(600));
  now += seconds(500);
  // Activity at 500 s moves the idle limit from 600 s to 1100 s: nothing is reported at 1099 s,
  // the session is at 1100 s.
  table.Active(s.Number, now);
  EXPECT_TRUE(table.Idle(now + seconds(599)).empty());
  EXPECT_EQ(table.Idle(now + seconds(600)), std::vector<std::uint64_t>{s.Number});
  table.AskedToLeave(s.Number, EndReason::Idle);
  EXPECT_TRUE(table.Idle(now + seconds(600)).empty()) << "asked once";
  // Once the page has been asked to leave, the idle limit no longer counts and only the lifetime,
  // measured from opening, remains.
  EXPECT_EQ(table.NextDue(), TimePoint{} + seconds(3600));

  EXPECT_EQ(table.EndedWhy(s.Id), std::nullopt);
  // Leaving holds the reason given to AskedToLeave and is empty before that, so it may be
  // dereferenced only after that call.
  table.Close(s.Number, *table.FindNumber(s.Number)->Leaving);
  EXPECT_EQ(table.EndedWhy(s.Id), EndReason::Idle);
  EXPECT_EQ(table.EndedWhy(NewSessionId()), std::nullopt);
}

TEST(SessionTable, WhySessionsEndedIsForgottenOldestFirstPastABound) {
  auto limits = Limits();
  limits.Total = 1;  // four remembered
  SessionTable table(limits);
  std::vector<SessionId> ids;
  for (int i = 0; i < 5; ++i) {
    const Session& s = table.Open("maria", TimePoint{});
    // The id is saved before Close, which removes the session from the table.
    ids.push_back(s.Id);
    table.Close(s.Number, EndReason::Left);
  }
  // Five sessions have ended and four reasons are kept, so just the first is forgotten.
  EXPECT_EQ(table.EndedWhy(ids[0]), std::nullopt);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(table.EndedWhy(ids[i]), EndReason::Left) << i;
}

}  // namespace
}  // namespace mac::gateway
