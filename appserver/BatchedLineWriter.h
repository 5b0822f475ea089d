#pragma once
// Log lines to a file descriptor from many threads, written in batches by a thread of its own:
// a line is copied into a buffer and the call goes on. The first line into an empty buffer wakes
// the writer, which lets the lines of the next few milliseconds gather before it writes them
// all at once: one wake-up and one write for a batch, whatever the load, and a line is out
// within a few milliseconds. Lines never interleave and keep their order. A writer that cannot keep
// up (a full pipe) holds callers back once a megabyte waits, so memory stays bounded. Flush and
// the destructor return once every line given before them has been written.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace mac::appserver {

class BatchedLineWriter {
public:
  explicit BatchedLineWriter(int fd);
  ~BatchedLineWriter();
  BatchedLineWriter(const BatchedLineWriter&) = delete;
  BatchedLineWriter& operator=(const BatchedLineWriter&) = delete;

  // Appends the line and its newline.
  void Write(std::string_view line);
  void Flush();

private:
  void Run();

  static constexpr std::size_t kMaxPending = 1 << 20;
  static constexpr std::chrono::milliseconds kGather{5};
  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;     // the writer: lines wait, or the end
  std::condition_variable written_;  // callers: room again, or a flush done
  std::string pending_;
  std::size_t queuedTotal_ = 0;   // bytes ever given
  std::size_t writtenTotal_ = 0;  // bytes ever written (or given up on)
  bool idle_ = false;             // the writer waits for a first line
  int flushers_ = 0;              // flushes waiting: no time to gather
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace mac::appserver
