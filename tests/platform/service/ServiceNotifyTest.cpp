// The readiness datagram: what the service manager's socket receives, and the addresses a
// service must not send to.
#include "platform/service/ServiceNotify.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

namespace mac::service {
namespace {

// A datagram socket standing in for the service manager's, bound to a path or an abstract name.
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
    timeval wait{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~ManagerSocket() {
    close(fd_);
    if (address_[0] == '/') unlink(address_.c_str());
  }
  bool Bound() const { return bound_; }
  // The next datagram, or "(nothing)" after a second.
  std::string Receive() {
    char buffer[512];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    return n < 0 ? std::string("(nothing)") : std::string(buffer, static_cast<std::size_t>(n));
  }

private:
  std::string address_;
  int fd_ = -1;
  bool bound_ = false;
};

std::string TempSocketPath() {
  return (std::filesystem::temp_directory_path() / ("mac-notify-" + std::to_string(getpid()))).string();
}

TEST(ServiceNotify, TheManagersSocketReceivesEachStateAsOneDatagram) {
  const std::string abstractName = "@mac-notify-test-" + std::to_string(getpid());
  for (const std::string& address : {TempSocketPath(), abstractName}) {
    ManagerSocket manager(address);
    ASSERT_TRUE(manager.Bound()) << address;
    setenv("NOTIFY_SOCKET", address.c_str(), 1);
    EXPECT_TRUE(NotifyServiceManager("READY=1")) << address;
    EXPECT_TRUE(NotifyServiceManager("STOPPING=1\nSTATUS=a parar")) << address;
    EXPECT_EQ(manager.Receive(), "READY=1") << address;
    EXPECT_EQ(manager.Receive(), "STOPPING=1\nSTATUS=a parar") << address;
    unsetenv("NOTIFY_SOCKET");
  }
}

TEST(ServiceNotify, WithoutAManagerOrWithAnAddressItCannotUseNothingIsSent) {
  unsetenv("NOTIFY_SOCKET");
  EXPECT_FALSE(NotifyServiceManager("READY=1"));
  const struct {
    const char* what;
    std::string address;
  } cases[] = {
      {"empty", ""},
      {"relative path", "run/notify"},
      {"too long for a socket address", "/" + std::string(200, 'x')},
      {"nobody listening", TempSocketPath() + "-absent"},
  };
  for (const auto& c : cases) EXPECT_FALSE(NotifySocket(c.address, "READY=1")) << c.what;
}

}  // namespace
}  // namespace mac::service
