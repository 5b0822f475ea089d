#pragma once
// The server's connection threads. The HTTP library keeps a keep-alive connection on one task
// until the connection closes, so a fixed pool the size of the call limit would let idle
// keep-alive clients lock new ones out. This queue gives each connection a thread of its own,
// reusing idle ones, up to a cap far above the call limit; how many calls run at once is
// limited apart from it (AppServer).
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mac::appserver {

class ConnectionTaskQueue : public httplib::TaskQueue {
public:
  explicit ConnectionTaskQueue(std::size_t maxThreads);
  ~ConnectionTaskQueue() override;

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

private:
  void Work();

  const std::size_t max_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace mac::appserver
