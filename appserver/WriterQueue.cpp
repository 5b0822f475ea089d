/*
 * Gives writers their turn by ticket, in order of arrival. Enter waits until its ticket is first
 * and nobody writes; Leave must follow each Enter that returned true, which WriterTurn ensures.
 */
#include "appserver/WriterQueue.h"

#include <algorithm>

namespace mac::appserver {

bool WriterQueue::Enter(Deadline deadline) {
  std::unique_lock lock(mutex_);
  const std::uint64_t me = next_++;
  waiting_.push_back(me);
  const bool mine =
      turn_.wait_until(lock, deadline, [&] { return !writing_ && waiting_.front() == me; });
  if (!mine) {
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), me));
    turn_.notify_all();  // the one behind may be first now
    return false;
  }
  waiting_.pop_front();
  writing_ = true;
  return true;
}

void WriterQueue::Leave() {
  {
    std::lock_guard lock(mutex_);
    writing_ = false;
  }
  // All waiters share one condition, so waking just one could miss the first in line.
  turn_.notify_all();
}

std::size_t WriterQueue::Waiting() {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

std::size_t WriterQueue::Depth() {
  std::lock_guard lock(mutex_);
  return waiting_.size() + (writing_ ? 1 : 0);
}

WriterTurn::WriterTurn(WriterQueue* queue, Deadline deadline) : queue_(queue) {
  // A throw here skips the destructor, so Leave is not called for a turn never held.
  if (queue_ && !queue_->Enter(deadline)) throw DeadlineExceeded(kWriteDeadlineMessage);
}

WriterTurn::~WriterTurn() {
  if (queue_) queue_->Leave();
}

}  // namespace mac::appserver
