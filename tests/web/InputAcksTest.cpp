#include "hostapp/web/InputAcks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace mac::hostapp::web {
namespace {

// What the user-interface thread does, in the order the front end does it.
enum class Step { Handled, Sent, Restart, Taken };

struct Event {
  Step What;
  std::optional<std::int64_t> Seq;  // for Taken
  // After the step: the number a state would carry, and whether one must go out for it.
  std::optional<std::int64_t> Current;
  bool Due;
};

void Play(const char* label, const std::vector<Event>& events) {
  InputAcks acks;
  int at = 0;
  for (const Event& e : events) {
    switch (e.What) {
      case Step::Handled: acks.Handled(); break;
      case Step::Sent: acks.Sent(); break;
      case Step::Restart: acks.Restart(); break;
      case Step::Taken: acks.Taken(e.Seq); break;
    }
    EXPECT_EQ(acks.Current(), e.Current) << label << ", step " << at;
    EXPECT_EQ(acks.Due(), e.Due) << label << ", step " << at;
    ++at;
  }
}

TEST(InputAcks, AMessageIsAcknowledgedOnceHandledAndOnlyOnce) {
  Play("a key and then a click", {
      {Step::Handled, {}, std::nullopt, false},
      {Step::Taken, 1, std::nullopt, false},
      // A state sent while the key is still in hand (the busy box) says nothing of it.
      {Step::Sent, {}, std::nullopt, false},
      {Step::Handled, {}, 1, true},
      {Step::Sent, {}, 1, false},
      {Step::Handled, {}, 1, false},
      {Step::Taken, 2, 1, false},
      {Step::Handled, {}, 2, true},
      {Step::Sent, {}, 2, false},
  });
  Play("messages taken one after the other before a state", {
      {Step::Taken, 3, std::nullopt, false},
      {Step::Taken, 4, std::nullopt, false},
      {Step::Handled, {}, 4, true},
      {Step::Sent, {}, 4, false},
  });
}

TEST(InputAcks, AnUnnumberedMessageLeavesTheCount) {
  Play("an older page's message after a numbered one", {
      {Step::Taken, 5, std::nullopt, false},
      {Step::Handled, {}, 5, true},
      {Step::Sent, {}, 5, false},
      {Step::Taken, std::nullopt, 5, false},
      {Step::Handled, {}, 5, false},
  });
  Play("a page that numbers nothing", {
      {Step::Taken, std::nullopt, std::nullopt, false},
      {Step::Handled, {}, std::nullopt, false},
  });
}

// A page that connects counts from 1 again: what the last one reached is no answer to it.
TEST(InputAcks, AConnectionStartsTheCountAfresh) {
  Play("a reload after message 9", {
      {Step::Taken, 9, std::nullopt, false},
      {Step::Handled, {}, 9, true},
      {Step::Sent, {}, 9, false},
      {Step::Restart, {}, std::nullopt, false},
      {Step::Handled, {}, std::nullopt, false},
      {Step::Taken, 1, std::nullopt, false},
      {Step::Handled, {}, 1, true},
  });
  Play("a reload before the answer to message 9 went out", {
      {Step::Taken, 9, std::nullopt, false},
      {Step::Handled, {}, 9, true},
      {Step::Restart, {}, std::nullopt, false},
  });
}

}  // namespace
}  // namespace mac::hostapp::web
