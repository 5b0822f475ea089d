#pragma once
// The page numbers the messages it sends on a connection (1, 2, ...); the host gives back, in
// the next state it sends, the number of the last one it has handled, and sends a state for
// that alone when the message changed nothing on the screen. So the page, and whoever drives
// it, can tell an input that is done from one still on its way without waiting on a guess.
#include <cstdint>
#include <optional>

namespace mac::hostapp::web {

class InputAcks {
public:
  // A page connected: its numbering starts afresh, and nothing of it is handled yet.
  void Restart() { *this = {}; }
  // A message was taken from the page; one without a number leaves the count where it was.
  void Taken(std::optional<std::int64_t> seq) {
    if (seq) taken_ = seq;
  }
  // The user-interface thread is done with what it took (or waits in a box for the user's
  // answer to it) and asks for the page's next message.
  void Handled() { handled_ = taken_; }
  // The number the next state carries; none before the page's first numbered message.
  std::optional<std::int64_t> Current() const { return handled_; }
  // Whether the page still lacks that number, so that a state must go out for it.
  bool Due() const { return handled_ != sent_; }
  void Sent() { sent_ = handled_; }

private:
  std::optional<std::int64_t> taken_, handled_, sent_;
};

}  // namespace mac::hostapp::web
