#include "tests/appserver/ServerProcess.h"

#include <dirent.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace mac::testing {

namespace {

std::vector<std::string> Command(const std::vector<std::string>& args) {
  std::vector<std::string> argv{MAC_APPSERVER_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

int CountEntries(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

}  // namespace

int ServerProcess::Run(const std::vector<std::string>& args, std::string& output) {
  ChildProcess run(Command(args), "");
  const std::optional<int> status = run.Wait(std::chrono::minutes(5));
  output += run.Output();
  if (!status) return -1;
  return run.EndedBySignal() ? -2 : *status;
}

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mac-server-process-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary directory");
  dir_ = pattern;
  std::string output;
  if (Run({"init-db", "--db", "sqlite:" + DatabasePath(), "--demo"}, output) != 0)
    throw std::runtime_error("init-db failed: " + output);

  std::vector<std::string> all{"serve", "--db", "sqlite:" + DatabasePath(), "--listen", "127.0.0.1:0"};
  all.insert(all.end(), args.begin(), args.end());
  process_ = std::make_unique<ChildProcess>(Command(all), "");
  // The start-up line names the port the server took (in JSON, inside its "message").
  const std::optional<std::string> started = process_->WaitForLine(
      [](const std::string& line) {
        const auto serving = line.find("serving ");
        return serving != std::string::npos && line.find(" on ", serving) != std::string::npos &&
               line.find(" over ", serving) != std::string::npos;
      },
      std::chrono::seconds(20));
  if (!started) throw std::runtime_error("mac-appserver did not start: " + Log());
  const auto serving = started->find("serving ");
  port_ = std::atoi(started->c_str() + started->find(":", started->find(" on ", serving) + 4) + 1);
}

ServerProcess::~ServerProcess() {
  // What a test leaves running is killed at once: no test waits for its graceful stop.
  if (process_) {
    process_->Signal(SIGKILL);
    process_->Wait(std::chrono::seconds(10));
  }
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string ServerProcess::Log() const { return process_ ? process_->Output() : std::string(); }

int ServerProcess::Threads() const { return CountEntries("/proc/" + std::to_string(Pid()) + "/task"); }

int ServerProcess::Descriptors() const { return CountEntries("/proc/" + std::to_string(Pid()) + "/fd"); }

int ServerProcess::Signal(int signal, std::chrono::milliseconds within) {
  if (!process_->Running()) return -1;
  process_->Signal(signal);
  const std::optional<int> status = process_->Wait(within);
  if (!status) return -1;
  return process_->EndedBySignal() ? -2 : *status;
}

}  // namespace mac::testing
