#pragma once
// The planners the gateway admits: a TOML file, one section per planner, written by
// `mac-gateway planner add|remove` and read by the gateway whenever it changes.
//
//   [planner.maria]
//   password_hash = "$argon2id$v=19$m=65536,t=2,p=1$..."
//   branch = "0001"
//   branch_name = "Guarulhos"
//   branch_fixed = true
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mac::gateway {

struct Planner {
  std::string Name;
  std::string PasswordHash;
  std::string Branch;      // the host context's branch (CDFILIAL)
  std::string BranchName;  // shown beside it; may be empty
  bool BranchFixed = true; // the planner works on this branch only
  bool Disabled = false;   // kept, but may not log in; their sessions end
};

// Keyed by name; names are kept in lower case and compared that way.
using Planners = std::map<std::string, Planner, std::less<>>;

class PlannersFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Letters, digits, '.', '_' and '-', 1 to 64 of them: a name is safe in a log line, a TOML
// key and a page. Returns the name in lower case; throws PlannersFileError otherwise.
std::string CheckedPlannerName(std::string_view name);

// A missing file holds no planners. Throws PlannersFileError (naming the file, the planner and
// the key) for a malformed file, an unknown key, a bad name or a password that is no hash.
Planners LoadPlanners(const std::filesystem::path& file);

// Writes the whole file anew beside the old one and renames it over, readable by its owner
// only, so that a reader never sees half a file.
void SavePlanners(const std::filesystem::path& file, const Planners& planners);

// When each planner last logged in ("2027-01-02T12:03:41Z"), by name: the gateway keeps it in a
// file of its own beside the planners file, which stays the administrators'.
using LastLogins = std::map<std::string, std::string, std::less<>>;
std::filesystem::path LastLoginsFile(const std::filesystem::path& plannersFile);
// A missing file holds none; throws PlannersFileError for a malformed one.
LastLogins LoadLastLogins(const std::filesystem::path& plannersFile);
void SaveLastLogins(const std::filesystem::path& plannersFile, const LastLogins& logins);

}  // namespace mac::gateway
