#pragma once
// While a remote call blocks the user-interface thread, a ticker repaints the busy box every
// second from a thread of its own, so that the box can show how long the call has run. The
// callback must touch nothing the user-interface thread uses meanwhile.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace mac::hostapp {

class BusyTicker {
public:
  // Calls tick every interval, the first time after delay, until destroyed.
  BusyTicker(std::chrono::milliseconds delay, std::chrono::milliseconds interval, std::function<void()> tick);
  // Stops and waits for a tick under way.
  ~BusyTicker();
  BusyTicker(const BusyTicker&) = delete;
  BusyTicker& operator=(const BusyTicker&) = delete;

private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace mac::hostapp
