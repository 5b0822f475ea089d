#include "appserver/BatchedLineWriter.h"

#include <unistd.h>

#include <cerrno>

namespace mac::appserver {

BatchedLineWriter::BatchedLineWriter(int fd) : fd_(fd), thread_([this] { Run(); }) {}

BatchedLineWriter::~BatchedLineWriter() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BatchedLineWriter::Write(std::string_view line) {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return pending_.size() < kMaxPending; });
  pending_.append(line);
  pending_ += '\n';
  queuedTotal_ += line.size() + 1;
  // Only a writer waiting for a first line, or one gathering past half the room, needs the
  // system call that wakes it.
  if (!idle_ && pending_.size() < kMaxPending / 2) return;
  idle_ = false;
  lock.unlock();
  wake_.notify_one();
}

void BatchedLineWriter::Flush() {
  std::unique_lock lock(mutex_);
  const std::size_t target = queuedTotal_;
  ++flushers_;
  wake_.notify_one();
  written_.wait(lock, [&] { return writtenTotal_ >= target; });
  --flushers_;
}

void BatchedLineWriter::Run() {
  std::string batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    idle_ = true;
    wake_.wait(lock, [this] { return !pending_.empty() || ending_; });
    idle_ = false;
    if (pending_.empty()) return;  // ending, everything written
    // The lines that come meanwhile go out with the first one.
    wake_.wait_for(lock, kGather, [this] {
      return ending_ || flushers_ > 0 || pending_.size() >= kMaxPending / 2;
    });
    batch.swap(pending_);
    lock.unlock();
    written_.notify_all();
    for (std::size_t done = 0; done < batch.size();) {
      const ssize_t n = ::write(fd_, batch.data() + done, batch.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // a log that cannot be written loses its lines, not the calls
      done += static_cast<std::size_t>(n);
    }
    lock.lock();
    writtenTotal_ += batch.size();
    batch.clear();
    written_.notify_all();
  }
}

}  // namespace mac::appserver
