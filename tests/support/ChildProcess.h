#pragma once
// A program the test started, with its standard output and error in a log file, or kept in
// memory (Output()) when no file is named (then read to its end once the program has ended, so
// nothing it starts may keep them open after it). Only this process is ever signalled, by its pid; the
// destructor ends it if it still runs (a stop signal first, then SIGKILL).
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mac::testing {

class ChildProcess {
public:
  // Starts argv[0] (a path) with the arguments; `extraEnvironment` entries ("NAME=VALUE") are
  // added to the test's environment. Raises std::runtime_error when it cannot start it.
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
  // Whether a signal ended it (once Wait has seen it end).
  bool EndedBySignal() const { return bySignal_; }
  // What it wrote so far, when no log file was named; once it ended, all of it.
  std::string Output() const;
  // The first line of its output (memory or log file) that Matches, once it is written whole;
  // nullopt when the program ends without one or `limit` passes.
  std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& matches,
                                         std::chrono::milliseconds limit);

private:
  void Collect(int fd);

  std::string logFile_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  bool bySignal_ = false;
  mutable std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

}  // namespace mac::testing
