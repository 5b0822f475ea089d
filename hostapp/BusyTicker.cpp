/*
 * Runs a callback on its own thread at a fixed pace until destruction.
 */
#include "hostapp/BusyTicker.h"

namespace mac::hostapp {

BusyTicker::BusyTicker(std::chrono::milliseconds delay, std::chrono::milliseconds interval, std::function<void()> tick)
    : thread_([this, delay, interval, tick = std::move(tick)] {
        std::unique_lock lock(mutex_);
        auto next = std::chrono::steady_clock::now() + delay;
        while (!wake_.wait_until(lock, next, [this] { return stop_; })) {
          // Released during the tick so that the destructor can set stop_ meanwhile; it then waits
          // in join.
          lock.unlock();
          tick();
          lock.lock();
          next += interval;
        }
      }) {}

BusyTicker::~BusyTicker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace mac::hostapp
