/*
 * Starts real child processes and follows them from launch to cleanup. FakeHost describes the
 * child, WaitListening waits until it can be reached, and Ended waits on the exit descriptor
 * before Reap is asked for a status. The child's arguments, environment and memory limit are read
 * back from started.txt in its directory.
 */
#include "gateway/SessionProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/gateway/ReadFile.h"
#include "tests/hostapp/TempDir.h"

namespace mac::gateway {
namespace {

using hostapp::testing::TempDir;
using testing::ReadFile;

SessionProcessOptions FakeHost(const TempDir& dir) {
  SessionProcessOptions o;
  o.HostProgram = GATEWAY_FAKE_WEB_HOST;
  o.Directory = dir.Path() / "s1";
  o.Environment = {{"MAC_HOST_CONTEXT_BRANCH", "0001"}, {"PATH", "/usr/bin:/bin"}};
  return o;
}

bool Ended(const SessionProcess& p, int timeoutMs) {
  pollfd fd{p.ExitDescriptor(), POLLIN, 0};
  // poll gives 0 on a timeout and -1 on an error, so only an event on the descriptor counts as the
  // end.
  return ::poll(&fd, 1, timeoutMs) == 1;
}

bool WaitListening(const SessionProcess& p) {
  // At most 500 waits of 10 ms, so about five seconds before giving up.
  for (int i = 0; i < 500 && !p.Listening(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return p.Listening();
}

TEST(SessionProcess, StartsWithOnlyItsEnvironmentAndLimitsInAPrivateDirectory) {
  TempDir dir;
  SessionProcessOptions options = FakeHost(dir);
  options.HostConfig = "/etc/mac/host.toml";
  options.MemoryBytes = 512ull << 20;
  ::setenv("MAC_GATEWAY_TEST_SECRET", "do-not-pass", 1);
  // The extra variable exists in the parent just while the child starts; its absence from the
  // report shows that the environment is not inherited.
  SessionProcess process(options);
  ::unsetenv("MAC_GATEWAY_TEST_SECRET");
  ASSERT_TRUE(WaitListening(process));
  EXPECT_EQ(process.SocketPath(), dir.Path() / "s1" / "web.sock");

  struct stat st {};
  ASSERT_EQ(::stat(options.Directory.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string report = ReadFile(options.Directory / "started.txt");
  // Compared as a whole, so an additional argument or variable fails too. The limit is 536870912
  // bytes.
  EXPECT_EQ(report, "arg --config\narg /etc/mac/host.toml\narg --web\narg unix:" + process.SocketPath().string() +
                        "\nenv MAC_HOST_CONTEXT_BRANCH=0001\nenv PATH=/usr/bin:/bin\nrlimit_as " +
                        std::to_string(512ull << 20) + "\n");
  EXPECT_EQ(::getpgid(process.Pid()), process.Pid()) << "a process group of its own";

  // No status exists while the child still runs.
  EXPECT_FALSE(process.Reap().has_value());
  process.Kill();
  ASSERT_TRUE(Ended(process, 5000));
  // An end by signal is reported as 128 plus the signal number, here 137.
  EXPECT_EQ(process.Reap(), 128 + SIGKILL);
}

TEST(SessionProcess, EndsAsItIsToldOrByItselfAndLeavesNothingBehind) {
  TempDir dir;
  pid_t pid = 0;
  {
    SessionProcess process(FakeHost(dir));
    pid = process.Pid();
    ASSERT_TRUE(WaitListening(process));
    process.Terminate();
    ASSERT_TRUE(Ended(process, 5000));
    EXPECT_EQ(process.Reap(), 128 + SIGTERM);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "s1"));

  {
    SessionProcess running(FakeHost(dir));
    pid = running.Pid();
    ASSERT_TRUE(WaitListening(running));
  }
  // Signal 0 only probes. An unreaped child would still answer it, so the failure shows that it
  // was reaped as well.
  EXPECT_NE(::kill(pid, 0), 0) << "ended and reaped with its owner";
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "s1"));

  SessionProcessOptions failing = FakeHost(dir);
  failing.HostProgram = "/bin/false";
  SessionProcess quitter(failing);
  ASSERT_TRUE(Ended(quitter, 5000));
  EXPECT_EQ(quitter.Reap(), 1);
  EXPECT_FALSE(quitter.Listening());
}

TEST(SessionProcess, RefusesADirectoryThatIsAlreadyThere) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "s1");
  EXPECT_THROW(SessionProcess process(FakeHost(dir)), std::runtime_error);
}

}  // namespace
}  // namespace mac::gateway
