// mac-appserver under a service manager (Type=notify): it says it is ready once it answers, and
// that it is stopping when SIGTERM comes, then ends with status 0.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/cluster/LocalCluster.h"
#include "tests/platform/service/ManagerSocket.h"
#include "tests/support/ChildProcess.h"

namespace mac::testing {
namespace {

using namespace std::chrono_literals;

TEST(ServiceStart, TheServerTellsTheManagerWhenItServesAndWhenItStops) {
  const ClusterPrograms programs = ProgramsOfThisBuild();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("mac-service-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string db = "sqlite:" + (dir / "app.db").string();
  ASSERT_EQ(std::system((programs.AppServer + " init-db --db " + db + " 2>/dev/null").c_str()), 0);

  const std::string manager = "@mac-service-start-" + std::to_string(getpid());
  ManagerSocket socket(manager);
  ASSERT_TRUE(socket.Bound());
  ChildProcess server({programs.AppServer, "serve", "--listen", "127.0.0.1:0", "--db", db},
                      (dir / "server.log").string(), {"NOTIFY_SOCKET=" + manager});

  EXPECT_EQ(socket.Receive(20s), "READY=1");
  server.Signal(SIGTERM);
  EXPECT_EQ(socket.Receive(20s), "STOPPING=1");
  EXPECT_EQ(server.Wait(30s), std::optional<int>(0));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mac::testing
