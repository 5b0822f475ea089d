#pragma once
// One session's `mac-host --web unix:DIR/web.sock` process: started in a private directory
// (mode 0700) with the planner's host context in its environment and nothing else of the
// gateway's, in a process group of its own, with its address space bounded, and ended with
// the gateway if the gateway dies.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace mac::gateway {

struct SessionProcessOptions {
  std::filesystem::path HostProgram;
  std::filesystem::path HostConfig;             // empty: no --config
  std::map<std::string, std::string> Environment;  // the whole environment of the process
  std::filesystem::path Directory;              // created afresh; removed when the process ends
  std::uint64_t MemoryBytes = 0;                // RLIMIT_AS; 0 leaves it alone
};

class SessionProcess {
public:
  // Throws std::runtime_error when the directory or the process cannot be made.
  explicit SessionProcess(SessionProcessOptions options);
  // Kills what is still running, reaps it and removes the directory.
  ~SessionProcess();
  SessionProcess(const SessionProcess&) = delete;
  SessionProcess& operator=(const SessionProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Readable once the process has ended (for an event loop to wait on).
  int ExitDescriptor() const { return pidfd_; }
  const std::filesystem::path& SocketPath() const { return socket_; }

  // Whether the web front end accepts connections on its socket yet.
  bool Listening() const;
  // The threads of every process in the session's process group, the process's own included.
  std::size_t TasksInGroup() const;
  // SIGTERM to the process group, for an orderly end.
  void Terminate();
  // SIGKILL to the process group.
  void Kill();
  // The exit status (or 128 + signal) once ended and reaped; nullopt while it runs.
  std::optional<int> Reap();

private:
  SessionProcessOptions options_;
  std::filesystem::path socket_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::optional<int> status_;
};

// The memory a process holds, in bytes (all 0 when it cannot be read): resident (Rss), its
// share of the pages it uses with others (Pss), and the pages only it uses (Private).
struct ProcessMemory {
  std::uint64_t Rss = 0, Pss = 0, Private = 0;
};
ProcessMemory MemoryOf(pid_t pid);

}  // namespace mac::gateway
