#pragma once
// `mac-gateway planner add|remove|disable|enable|list`: changes the planners file under a lock, so that two
// administrators at once cannot lose each other's change. Never prints a password or a hash.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "gateway/PlannersFile.h"

namespace mac::gateway {

// Gives the new password: from the terminal without echo, or the first line of stdin.
using PasswordSource = std::function<std::string()>;

inline constexpr std::size_t kMinPasswordLength = 8;

// What `planner add` was given; what it was not given a planner of that name keeps.
struct PlannerChange {
  std::string Name;
  std::optional<std::string> Branch;      // a new planner needs one
  std::optional<std::string> BranchName;  // a new planner: none
  std::optional<bool> BranchFixed;        // a new planner: fixed
};

// Adds the planner, or sets the password of one of that name and whatever else was given,
// keeping the rest. Throws PlannersFileError for a bad name, a new planner without a branch or
// a password shorter than kMinPasswordLength.
void AddPlanner(const std::filesystem::path& file, const PlannerChange& change, const PasswordSource& password,
                std::ostream& out);
// Disables or enables the planner: a disabled one keeps everything but may not log in, and
// their sessions end. Throws PlannersFileError when no planner has the name.
void SetPlannerDisabled(const std::filesystem::path& file, const std::string& name, bool disabled,
                        std::ostream& out);
// Throws PlannersFileError when no planner has the name.
void RemovePlanner(const std::filesystem::path& file, const std::string& name, std::ostream& out);
// One line per planner: name, branch, whether fixed, disabled, and the last login.
void ListPlanners(const std::filesystem::path& file, std::ostream& out);

// Reads the password from the terminal twice with echo off (prompts on stderr); throws when the
// two differ or there is no terminal.
std::string PasswordFromTerminal();
// The first line of standard input, without its line end.
std::string PasswordFromStdin();

}  // namespace mac::gateway
