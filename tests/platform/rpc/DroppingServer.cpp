/*
 * Accepts loopback connections one at a time on a background thread, reads each up to the blank
 * line that ends a request head, and closes it unanswered. The constructor listens before starting
 * the thread, so the port is usable at once. The destructor sets the stop flag, joins, and only
 * then closes the listener the thread polls.
 */
#include "DroppingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace mac::testing {

DroppingServer::DroppingServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("the dropping server could not listen on loopback");
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

DroppingServer::~DroppingServer() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

void DroppingServer::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms limit brings the loop back to stop_ when no client comes, so the destructor's join
    // can finish.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int conn = ::accept(listener_, nullptr, nullptr);
    if (conn < 0) continue;
    // Read up to the end of the request head, then hang up.
    std::string head;
    char buf[1024];
    pollfd c{conn, POLLIN, 0};
    while (head.find("\r\n\r\n") == std::string::npos && ::poll(&c, 1, 1000) > 0) {
      const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    ::close(conn);
  }
}

}  // namespace mac::testing
