/*
 * Starts a host process in its own directory and process group, watches it and clears up after it.
 * The constructor prepares everything the child needs, forks, and opens a descriptor that signals
 * the exit. Terminate and Kill signal the whole group; Reap collects the result without blocking
 * and stores it in status_. Once status_ is set no more signals are sent, because the system may
 * give the number to another process. The destructor ends and reaps what is still unreaped, then
 * removes the directory.
 */
#include "gateway/SessionProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace mac::gateway {
namespace {

// Reads errno, so it must be called before anything else can change it.
std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Everything between fork and exec must be async-signal-safe: the argument and environment
// arrays are built before, and the child only makes system calls.
[[noreturn]] void RunChild(pid_t gateway, const char* directory, char* const* argv, char* const* envp,
                           rlim_t memory) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the gateway died before prctl took effect, no death signal will come. The child then has
  // another parent, which this comparison detects.
  if (::getppid() != gateway) ::_exit(127);
  ::setpgid(0, 0);
  // The signal mask survives fork and exec; without this, signals blocked in the gateway would
  // stay blocked in the host, SIGTERM among them.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Standard input reads as empty, while output and error stay those of the gateway. close_range
  // then closes every descriptor from 3 up, so that the host inherits none of the gateway's files
  // or sockets.
  const int null = ::open("/dev/null", O_RDONLY);
  if (null >= 0) ::dup2(null, STDIN_FILENO);
  ::close_range(3, ~0U, 0);
  if (memory > 0) {
    const rlimit limit{memory, memory};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // The program and the paths in its arguments are resolved after this change of directory, so
  // they need to be absolute. A failure here or in execve shows up in Reap as exit status 127.
  if (::chdir(directory) != 0) ::_exit(127);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

}  // namespace

SessionProcess::SessionProcess(SessionProcessOptions options) : options_(std::move(options)) {
  const std::string dir = options_.Directory.string();
  // mkdir fails when the directory exists, so a session cannot start among another's leftovers.
  if (::mkdir(dir.c_str(), 0700) != 0) throw SystemError("cannot create " + dir);
  socket_ = options_.Directory / "web.sock";

  std::vector<std::string> args = {options_.HostProgram.string()};
  if (!options_.HostConfig.empty()) args.insert(args.end(), {"--config", options_.HostConfig.string()});
  args.insert(args.end(), {"--web", "unix:" + socket_.string()});
  std::vector<std::string> env;
  for (const auto& [name, value] : options_.Environment) env.push_back(name + "=" + value);
  // These arrays point into the strings of `args` and `env`, which must be complete by now: adding
  // to either vector could move its strings and leave the pointers dangling.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t gateway = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    std::filesystem::remove(options_.Directory);
    throw SystemError("cannot start a session process");
  }
  if (pid_ == 0)
    RunChild(gateway, dir.c_str(), argv.data(), envp.data(), options_.MemoryBytes);
  // The parent sets the group too, so that a signal to it cannot precede the child's setpgid.
  ::setpgid(pid_, pid_);
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd_ < 0) {
    // The message is built first, since the clean-up may change errno. The clean-up is done here
    // because a destructor does not run for an object whose constructor throws.
    const auto error = SystemError("cannot watch the session process");
    Kill();
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    std::filesystem::remove_all(options_.Directory);
    throw error;
  }
}

SessionProcess::~SessionProcess() {
  // Once Reap has stored a status there is no child left to wait for. Otherwise the wait blocks
  // until the killed process is gone, repeating when a signal interrupts it.
  if (pid_ > 0 && !status_) {
    Kill();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  std::error_code ec;
  std::filesystem::remove_all(options_.Directory, ec);
}

// Tests by connecting and hanging up at once, so the host sees a short, empty connection for each
// successful test. Any failure counts as not listening yet.
bool SessionProcess::Listening() const {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket_.string();
  // sun_path must also hold the terminating zero; on Linux it has 108 bytes, so a path of 107
  // characters still fits.
  if (path.size() >= sizeof address.sun_path) {
    ::close(fd);
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Walks the numeric entries of /proc and adds up the threads of those in the group. A process may
// vanish during the walk; its line then reads as empty and is skipped.
std::size_t SessionProcess::TasksInGroup() const {
  std::size_t tasks = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // After the command's closing parenthesis: state, ppid, pgrp, ..., num_threads (the 18th).
    const auto close = stat.rfind(')');
    // The search runs from the right because a command name may itself contain spaces and
    // parentheses.
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    std::vector<std::string> values;
    while (values.size() < 18 && fields >> field) values.push_back(field);
    // Counted after the parenthesis, values[0] is the state, values[2] the process group and
    // values[17] the number of threads.
    if (values.size() == 18 && values[2] == std::to_string(pid_)) tasks += std::stoul(values[17]);
  }
  return tasks;
}

void SessionProcess::Terminate() {
  if (!status_) ::kill(-pid_, SIGTERM);
}

void SessionProcess::Kill() {
  if (!status_) ::kill(-pid_, SIGKILL);
}

std::optional<int> SessionProcess::Reap() {
  if (status_) return status_;
  siginfo_t info{};
  // WNOWAIT only looks and leaves the ended process unreaped, which keeps its number reserved for
  // the group kill below. While the process runs, WNOHANG returns success with si_pid at 0, hence
  // the second test.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid_)
    return std::nullopt;
  // Whatever the process left behind in its group goes with it, while the unreaped process
  // still holds the group's number.
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

ProcessMemory MemoryOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  ProcessMemory m;
  std::string line;
  // The first line names the range the figures cover; each one after is "Key: N kB".
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    std::uint64_t kib = 0;
    // Skips the range line too: its second word is the permissions, which do not read as a number.
    if (!(fields >> key >> kib)) continue;
    if (key == "Rss:") m.Rss = kib * 1024;
    if (key == "Pss:") m.Pss = kib * 1024;
    // Private is the sum of two lines, so it adds where the others assign: 100 kB clean and 300 kB
    // dirty give 409600 bytes.
    if (key == "Private_Clean:" || key == "Private_Dirty:") m.Private += kib * 1024;
  }
  return m;
}

}  // namespace mac::gateway
