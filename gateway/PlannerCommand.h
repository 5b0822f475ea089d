#pragma once
// `mac-gateway planner add|remove|list`: changes the planners file under a lock, so that two
// administrators at once cannot lose each other's change. Never prints a password or a hash.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "gateway/PlannersFile.h"

namespace mac::gateway {

// Gives the new password: from the terminal without echo, or the first line of stdin.
using PasswordSource = std::function<std::string()>;

inline constexpr std::size_t kMinPasswordLength = 8;

// Adds the planner, or changes the password and branch of one of that name. Throws
// PlannersFileError for a bad name, a missing branch or a password shorter than
// kMinPasswordLength.
void AddPlanner(const std::filesystem::path& file, Planner planner, const PasswordSource& password,
                std::ostream& out);
// Throws PlannersFileError when no planner has the name.
void RemovePlanner(const std::filesystem::path& file, const std::string& name, std::ostream& out);
void ListPlanners(const std::filesystem::path& file, std::ostream& out);

// Reads the password from the terminal twice with echo off (prompts on stderr); throws when the
// two differ or there is no terminal.
std::string PasswordFromTerminal();
// The first line of standard input, without its line end.
std::string PasswordFromStdin();

}  // namespace mac::gateway
