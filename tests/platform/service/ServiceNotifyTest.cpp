// The readiness datagram: what the service manager's socket receives, and the addresses a
// service must not send to.
#include "platform/service/ServiceNotify.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/service/ManagerSocket.h"

namespace mac::service {
namespace {

using testing::ManagerSocket;

// The process id keeps test runs that overlap from binding the same path.
std::string TempSocketPath() {
  return (std::filesystem::temp_directory_path() / ("mac-notify-" + std::to_string(getpid()))).string();
}

TEST(ServiceNotify, TheManagersSocketReceivesEachStateAsOneDatagram) {
  const std::string abstractName = "@mac-notify-test-" + std::to_string(getpid());
  // The two address forms a Unix socket can have on Linux: a path in the file system and an
  // abstract name, written with a leading "@".
  for (const std::string& address : {TempSocketPath(), abstractName}) {
    ManagerSocket manager(address);
    ASSERT_TRUE(manager.Bound()) << address;
    setenv("NOTIFY_SOCKET", address.c_str(), 1);
    // Both datagrams are sent before either is read, since the socket queues them. One Receive for
    // each then proves their order and that the line break does not split the second message.
    EXPECT_TRUE(NotifyServiceManager("READY=1")) << address;
    EXPECT_TRUE(NotifyServiceManager("STOPPING=1\nSTATUS=a parar")) << address;
    EXPECT_EQ(manager.Receive(), "READY=1") << address;
    EXPECT_EQ(manager.Receive(), "STOPPING=1\nSTATUS=a parar") << address;
    // The environment belongs to the whole process, so a leftover value would reach the tests that
    // run later.
    unsetenv("NOTIFY_SOCKET");
  }
}

TEST(ServiceNotify, WithoutAManagerOrWithAnAddressItCannotUseNothingIsSent) {
  unsetenv("NOTIFY_SOCKET");
  EXPECT_FALSE(NotifyServiceManager("READY=1"));
  // These addresses go straight to NotifySocket, without the environment. The long one has 201
  // bytes, while a socket path on Linux has room for 108.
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
