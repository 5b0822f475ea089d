#pragma once
// The writers of one database in this process, one at a time in the order they came. SQLite
// lets one connection write at a time and answers the others "database is locked" once its
// busy timeout runs out; waiting here instead, each writer for as long as its own deadline
// allows, no save fails merely because another was being stored.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "appserver/CallLimits.h"

namespace mac::appserver {

class WriterQueue {
public:
  // False when the deadline passed before this writer's turn came.
  bool Enter(Deadline deadline);
  void Leave();
  // The writers waiting for their turn now, the one writing not among them.
  std::size_t Waiting();
  // The writers waiting for their turn, and the one storing.
  std::size_t Depth();

private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::deque<std::uint64_t> waiting_;
  std::uint64_t next_ = 0;
  bool writing_ = false;
};

// A turn as a scope; holds none when `queue` is null.
class WriterTurn {
public:
  WriterTurn(WriterQueue* queue, Deadline deadline);
  ~WriterTurn();
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;

private:
  WriterQueue* queue_;
};

}  // namespace mac::appserver
