#pragma once
// A fixed set of threads that run the work the event loops must not wait for (database calls),
// in the order it was handed in. The number of threads never changes with the load; work waits
// in the queue for a free one.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mac::appserver {

class WorkerPool {
public:
  explicit WorkerPool(std::size_t threads);
  // Runs what is queued, then ends the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(std::function<void()> work);
  // Work queued or running.
  std::size_t Pending() const;

private:
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace mac::appserver
