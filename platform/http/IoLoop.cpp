/*
 * Runs one io_context on one thread and walks its connections there, for the timed sweep and for
 * posted calls. The list has no lock, so other threads must go through ForEach.
 */
#include "platform/http/IoLoop.h"

#include <boost/asio/post.hpp>

#include "platform/http/Connection.h"

namespace mac::http {

IoLoop::IoLoop(Clock::duration tick)
    : work_(boost::asio::make_work_guard(context_)), sweep_(context_), tick_(tick) {}

IoLoop::~IoLoop() { StopThread(); }

void IoLoop::StartThread() {
  // The first sweep runs on the caller's thread, before the loop's own exists to race with it.
  Sweep();
  thread_ = std::thread([this] { context_.run(); });
}

void IoLoop::StopThread() {
  if (!thread_.joinable()) return;
  context_.stop();
  thread_.join();
}

std::list<Connection*>::iterator IoLoop::Add(Connection* connection) {
  return connections_.insert(connections_.end(), connection);
}

void IoLoop::Remove(std::list<Connection*>::iterator entry) { connections_.erase(entry); }

void IoLoop::ForEach(std::function<void(Connection&)> fn) {
  boost::asio::post(context_, [this, fn = std::move(fn)] {
    // A connection closed by Fn may leave the list while it is walked.
    for (auto it = connections_.begin(); it != connections_.end();) (*it++)->Visit(fn);
  });
}

void IoLoop::Sweep() {
  const Clock::time_point now = Clock::now();
  // The iterator steps on before Expire, so an entry erased during the call does not break the
  // walk.
  for (auto it = connections_.begin(); it != connections_.end();) (*it++)->Expire(now);
  sweep_.expires_after(tick_);
  sweep_.async_wait([this](const boost::system::error_code& ec) {
    if (!ec) Sweep();
  });
}

}  // namespace mac::http
