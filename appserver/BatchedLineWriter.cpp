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
  // Only a writer that sleeps needs the system call that wakes it.
  if (!idle_) return;
  idle_ = false;
  lock.unlock();
  wake_.notify_one();
}

void BatchedLineWriter::Flush() {
  std::unique_lock lock(mutex_);
  const std::size_t target = queuedTotal_;
  written_.wait(lock, [&] { return writtenTotal_ >= target; });
}

void BatchedLineWriter::Run() {
  std::string batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (pending_.empty()) {
      if (ending_) return;
      idle_ = true;
      wake_.wait(lock, [this] { return !pending_.empty() || ending_; });
      idle_ = false;
      continue;
    }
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
