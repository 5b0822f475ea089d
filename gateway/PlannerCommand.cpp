/*
 * Carries out the commands that add, change, disable, remove and list planners in the planners
 * file. A command that changes something checks the name, takes the file's lock, loads the
 * planners, alters the copy in memory and saves it; a failed check throws before the save. The
 * result line is written only after the save. AddPlanner gets its password through a callback, a
 * role the terminal and standard input readers at the end can fill.
 */
#include "gateway/PlannerCommand.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "gateway/PasswordHash.h"

namespace mac::gateway {
namespace {

// Holds an exclusive lock on FILE.lock while the planners file is read, changed and written.
class FileLock {
public:
  // Waits while another process holds the lock. It is advisory, so it only holds back those who
  // lock the same .lock file.
  explicit FileLock(const std::filesystem::path& file) {
    const std::string name = file.string() + ".lock";
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
      throw PlannersFileError(name + ": cannot lock: " + std::strerror(errno));
  }
  // Closing the descriptor releases the lock; the .lock file itself stays.
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  int fd_ = -1;
};

std::string ReadLineNoEcho(const char* prompt) {
  std::cerr << prompt << std::flush;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) throw PlannersFileError("no terminal to read the password from");
  termios quiet = saved;
  // Clearing ECHO hides the typing; TCSAFLUSH below also discards unread input typed before the
  // switch.
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line;
  std::getline(std::cin, line);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The Enter that ended the input was not echoed either, so the line is ended here.
  std::cerr << '\n';
  return line;
}

}  // namespace

void AddPlanner(const std::filesystem::path& file, const PlannerChange& change, const PasswordSource& password,
                std::ostream& out) {
  const std::string name = CheckedPlannerName(change.Name);
  if (change.Branch && change.Branch->empty()) throw PlannersFileError("a planner needs a branch (--branch)");
  // Taken before the load and held until return, so a second command cannot load the old contents
  // and overwrite this change.
  FileLock lock(file);
  Planners planners = LoadPlanners(file);
  const auto found = planners.find(name);
  const bool known = found != planners.end();
  if (!known && !change.Branch) throw PlannersFileError("a new planner needs a branch (--branch)");
  // Asked for only after the branch checks, so a command they refuse never prompts for a password.
  const std::string secret = password();
  if (secret.size() < kMinPasswordLength)
    throw PlannersFileError("a password has at least " + std::to_string(kMinPasswordLength) + " characters");

  // A known planner starts from the stored record, so options not given keep their values, as does
  // Disabled.
  Planner planner = known ? found->second : Planner{};
  planner.Name = name;
  planner.PasswordHash = HashPassword(secret);
  if (change.Branch) planner.Branch = *change.Branch;
  if (change.BranchName) planner.BranchName = *change.BranchName;
  if (change.BranchFixed) planner.BranchFixed = *change.BranchFixed;
  planners[name] = std::move(planner);
  SavePlanners(file, planners);
  out << "planner " << name << (known ? " changed" : " added") << '\n';
}

void SetPlannerDisabled(const std::filesystem::path& file, const std::string& name, bool disabled,
                        std::ostream& out) {
  const std::string key = CheckedPlannerName(name);
  FileLock lock(file);
  Planners planners = LoadPlanners(file);
  const auto found = planners.find(key);
  if (found == planners.end()) throw PlannersFileError("no planner is named " + key);
  found->second.Disabled = disabled;
  SavePlanners(file, planners);
  out << "planner " << key << (disabled ? " disabled" : " enabled") << '\n';
}

void RemovePlanner(const std::filesystem::path& file, const std::string& name, std::ostream& out) {
  const std::string key = CheckedPlannerName(name);
  FileLock lock(file);
  Planners planners = LoadPlanners(file);
  if (planners.erase(key) == 0) throw PlannersFileError("no planner is named " + key);
  SavePlanners(file, planners);
  out << "planner " << key << " removed\n";
}

void ListPlanners(const std::filesystem::path& file, std::ostream& out) {
  const LastLogins logins = LoadLastLogins(file);
  for (const auto& [name, p] : LoadPlanners(file)) {
    out << name << "\tbranch " << p.Branch;
    if (!p.BranchName.empty()) out << " (" << p.BranchName << ")";
    out << (p.BranchFixed ? "\tfixed" : "\tmay change");
    if (p.Disabled) out << "\tdisabled";
    // Login times come from a separate load; a planner without an entry there is shown as "never".
    const auto last = logins.find(name);
    out << "\tlast login " << (last == logins.end() ? "never" : last->second) << '\n';
  }
}

std::string PasswordFromTerminal() {
  const std::string first = ReadLineNoEcho("Password: ");
  const std::string second = ReadLineNoEcho("Password again: ");
  if (first != second) throw PlannersFileError("the two passwords differ");
  return first;
}

std::string PasswordFromStdin() {
  std::string line;
  std::getline(std::cin, line);
  // Input with CR LF line ends leaves the CR behind after getline: "abc\r" becomes "abc".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace mac::gateway
