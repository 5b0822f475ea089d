#pragma once
// A datagram socket standing in for the service manager's notification socket, bound to a path
// or an abstract name ("@name"), for tests of what a service tells its manager.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>

namespace mac::testing {

class ManagerSocket {
public:
  explicit ManagerSocket(const std::string& address) : address_(address) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, address.data(), address.size());
    if (address[0] == '@') a.sun_path[0] = '\0';
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size() +
                                               (address[0] == '/' ? 1 : 0));
    bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&a), length) == 0;
  }
  ~ManagerSocket() {
    close(fd_);
    if (address_[0] == '/') unlink(address_.c_str());
  }
  bool Bound() const { return bound_; }
  // The next datagram, or "(nothing)" when none came within `within`.
  std::string Receive(std::chrono::milliseconds within = std::chrono::seconds(1)) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(within.count())) != 1) return "(nothing)";
    char buffer[512];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    return n < 0 ? std::string("(nothing)") : std::string(buffer, static_cast<std::size_t>(n));
  }

private:
  std::string address_;
  int fd_ = -1;
  bool bound_ = false;
};

}  // namespace mac::testing
