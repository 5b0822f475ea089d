#pragma once
// One event loop thread's state: its io_context, the connections it serves and the sweep that
// cuts those past their deadline. Deadlines are plain time stamps checked a few times a second,
// so that a request costs no timer call; a connection is cut at most one tick late.
#include <chrono>
#include <functional>
#include <list>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

namespace mac::http {

class Connection;

class IoLoop {
public:
  using Clock = std::chrono::steady_clock;
  explicit IoLoop(Clock::duration tick);
  ~IoLoop();
  IoLoop(const IoLoop&) = delete;
  IoLoop& operator=(const IoLoop&) = delete;

  boost::asio::io_context& Context() { return context_; }
  void StartThread();
  // Ends the loop and waits for its thread; what was not run is dropped with the loop.
  void StopThread();

  // Only on the loop's thread.
  std::list<Connection*>::iterator Add(Connection* connection);
  void Remove(std::list<Connection*>::iterator entry);
  // Calls Fn for each connection, on the loop's thread.
  void ForEach(std::function<void(Connection&)> fn);

private:
  void Sweep();

  // Declared before the context: connections still held by handlers the context drops at its
  // end take themselves off this list.
  std::list<Connection*> connections_;
  boost::asio::io_context context_{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  boost::asio::steady_timer sweep_;
  Clock::duration tick_;
  std::thread thread_;
};

}  // namespace mac::http
