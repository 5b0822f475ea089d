#pragma once
// A program the test started, with its standard error (and output) in a log file. Only this
// process is ever signalled, by its pid; the destructor kills it if it still runs.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mac::testing {

class ChildProcess {
public:
  // Starts argv[0] (a path) with the arguments; `extraEnvironment` entries ("NAME=VALUE") are
  // added to the test's environment.
  ChildProcess(std::vector<std::string> argv, const std::string& logFile,
               std::vector<std::string> extraEnvironment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signal);
  // The exit status once it ended (128 + signal for a signal), or nullopt after `limit`.
  std::optional<int> Wait(std::chrono::milliseconds limit);

private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace mac::testing
