#pragma once
// A loopback listener that reads each request and closes the connection without answering:
// a server that fails in the middle of a call.
#include <atomic>
#include <thread>

namespace mac::testing {

class DroppingServer {
public:
  DroppingServer();
  ~DroppingServer();
  DroppingServer(const DroppingServer&) = delete;
  DroppingServer& operator=(const DroppingServer&) = delete;

  int Port() const { return port_; }

private:
  void Serve();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace mac::testing
