#pragma once
// The real mac-appserver as a process of its own, over a fresh demo database in a temporary
// directory, on a free loopback port: for the tests that must see the whole process (its
// threads, its descriptors, its signals, its log).
//
//   ServerProcess server({"--head-timeout", "1"});
//   RpcTestClient client(server.Port());
//   server.Threads(); server.Descriptors();
//   EXPECT_EQ(server.Signal(SIGTERM), 0);
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace mac::testing {

class ServerProcess {
public:
  // Starts `mac-appserver serve` with Args after the database and the listen address; waits
  // (at most 20 s) for it to serve. Raises std::runtime_error when it does not.
  explicit ServerProcess(const std::vector<std::string>& args = {});
  // Ends the process (SIGKILL) if it still runs, and removes the database.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return process_->Pid(); }
  std::string DatabasePath() const { return dir_ + "/app.db"; }
  // The process's threads and open descriptors now.
  int Threads() const;
  int Descriptors() const;
  // Sends the signal and waits (at most Within) for the process to end: its exit status, or
  // -1 when it did not end in time (or had ended before), -2 when a signal ended it.
  int Signal(int signal, std::chrono::milliseconds within = std::chrono::seconds(20));
  // What it wrote to its standard output and error so far.
  std::string Log() const;

  // Runs the program with Args to its end; its exit status, its output into Output.
  static int Run(const std::vector<std::string>& args, std::string& output);

private:
  std::string dir_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace mac::testing
