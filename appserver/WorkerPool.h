#pragma once
// A fixed set of threads that run the work the event loops must not wait for (database calls),
// in the order it was handed in. The number of threads never changes with the load; work waits
// in the queue for a free one. Work goes to the thread that went idle last: under a light load
// the same thread, with its database session and its caches still warm, takes call after call.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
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

private:
  // A worker sleeps on its own condition until it is handed work: a futex wait, without the
  // spinning and yielding a semaphore does first, which only takes the CPU from the loops.
  struct Worker {
    std::condition_variable Wake;
    bool Woken = false;  // under the pool's mutex
    std::thread Thread;
  };
  void Work(Worker& self);

  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::vector<Worker*> idle_;  // the last one went idle last
  bool ending_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace mac::appserver
