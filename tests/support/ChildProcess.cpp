#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace mac::testing {

ChildProcess::ChildProcess(std::vector<std::string> argv, const std::string& logFile,
                           std::vector<std::string> extraEnvironment)
    : logFile_(logFile) {
  // Everything the child needs is made before fork: after it, only exec-safe calls.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  for (std::string& e : extraEnvironment) environment.push_back(std::move(e));
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out = -1, kept = -1;
  if (logFile.empty()) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    kept = fds[0];
    out = fds[1];
  } else {
    out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot open " + logFile);
  }
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out, 1);
    dup2(out, 2);
    // The test blocks no signal a service must see; the child starts with none blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(out);
  if (pid_ < 0) {
    if (kept >= 0) close(kept);
    throw std::runtime_error("fork failed");
  }
  if (kept >= 0) reader_ = std::thread([this, kept] { Collect(kept); });
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    // A stop signal first: nginx's master ends its workers only on one it can catch, and a
    // killed master leaves them running.
    Signal(SIGTERM);
    if (!Wait(std::chrono::seconds(5))) {
      Signal(SIGKILL);
      Wait(std::chrono::seconds(10));
    }
  }
  // The pipe ends with the last process holding it: the child, or a child of its own.
  if (reader_.joinable()) reader_.join();
}

bool ChildProcess::Running() {
  if (status_ || pid_ <= 0) return false;
  return !Wait(std::chrono::milliseconds(0));
}

void ChildProcess::Signal(int signal) {
  if (!status_ && pid_ > 0) kill(pid_, signal);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!status_) {
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      bySignal_ = !WIFEXITED(raw);
      status_ = bySignal_ ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
      break;
    }
    if (done < 0 || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Everything it wrote is read once it has ended.
  if (status_ && reader_.joinable()) reader_.join();
  return status_;
}

std::string ChildProcess::Output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

std::optional<std::string> ChildProcess::WaitForLine(
    const std::function<bool(const std::string&)>& matches, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Whether it had ended is taken before the output is read, so its last lines are seen.
    const bool ended = !Running();
    std::string text = Output();
    if (!logFile_.empty()) {
      std::ostringstream file;
      file << std::ifstream(logFile_).rdbuf();
      text = file.str();
    }
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = text.substr(start, end - start);
      if (matches(line)) return line;
    }
    if (ended || std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::Collect(int fd) {
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    std::lock_guard lock(mutex_);
    output_.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
}

}  // namespace mac::testing
