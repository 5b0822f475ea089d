#include "tests/appserver/ServerProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace mac::testing {

namespace {

// Starts the program with Args, its standard error (and with `output` its standard output) on a
// pipe; returns the pid and the pipe.
pid_t Spawn(const std::vector<std::string>& args, int& errorPipe, bool output = false) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDERR_FILENO);
    if (output) dup2(fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    std::string program = MAC_APPSERVER_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  errorPipe = fds[0];
  return pid;
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -2;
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
  int errorPipe = -1;
  const pid_t pid = Spawn(args, errorPipe, true);
  char buf[4096];
  for (ssize_t n; (n = read(errorPipe, buf, sizeof buf)) > 0;) output.append(buf, static_cast<std::size_t>(n));
  close(errorPipe);
  int status = 0;
  waitpid(pid, &status, 0);
  return ExitStatus(status);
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
  int errorPipe = -1;
  pid_ = Spawn(all, errorPipe);
  reader_ = std::thread([this, errorPipe] { Collect(errorPipe); });
  // The start-up line names the port the server took.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard lock(mutex_);
      const auto serving = log_.find(" serving ");
      const auto on = serving == std::string::npos ? serving : log_.find(":", log_.find(" on ", serving) + 4);
      if (on != std::string::npos && log_.find(" over ", on) != std::string::npos) {
        port_ = std::atoi(log_.c_str() + on + 1);
        return;
      }
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("mac-appserver ended at start: " + Log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("mac-appserver did not start: " + Log());
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (reader_.joinable()) reader_.join();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void ServerProcess::Collect(int fd) {
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    std::lock_guard lock(mutex_);
    log_.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
}

std::string ServerProcess::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

int ServerProcess::Threads() const { return CountEntries("/proc/" + std::to_string(pid_) + "/task"); }

int ServerProcess::Descriptors() const { return CountEntries("/proc/" + std::to_string(pid_) + "/fd"); }

int ServerProcess::Signal(int signal, std::chrono::milliseconds within) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return ExitStatus(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

}  // namespace mac::testing
