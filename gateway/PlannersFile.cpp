/*
 * Loads and saves two TOML files: the planners themselves and, beside them, the times of their
 * last logins. Loading parses the whole file, checks the planners entry by entry and raises
 * PlannersFileError at the first fault, so a caller gets a complete map or none. Saving builds the
 * whole text in memory and then puts it in place of the old file in one step. No state is kept
 * between calls and no lock is taken here, so whoever loads, changes and saves must hold a lock
 * across all three.
 */
#include "gateway/PlannersFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "gateway/PasswordHash.h"
#include "platform/settings/Settings.h"
#include "platform/settings/TomlFile.h"

namespace mac::gateway {
namespace {

// The message in CheckedPlannerName spells out this bound, so the two change together.
constexpr std::size_t kMaxNameLength = 64;

// Fills one planner from its section; `name` must already have passed CheckedPlannerName, and
// `where` only begins the error messages. Keys that are absent leave the defaults of Planner: no
// branch name, branch fixed, not disabled. An unknown key is an error, since a misspelt `disabled`
// would otherwise leave the planner able to log in.
Planner ParsePlanner(const std::string& where, const std::string& name, const toml::table& entry) {
  Planner planner;
  planner.Name = name;
  // Not a structured binding: the lambda below captures the node, which clang 14 refuses for one.
  for (const auto& member : entry) {
    const toml::node& node = member.second;
    const std::string k(member.first.str());
    // Takes a string node only and converts nothing: `branch = 1` is refused instead of becoming
    // "1".
    const auto text = [&]() -> std::string {
      if (auto s = node.value_exact<std::string>()) return *s;
      throw PlannersFileError(where + ": " + k + " must be a text");
    };
    if (k == "password_hash") {
      planner.PasswordHash = text();
      if (!LooksLikePasswordHash(planner.PasswordHash))
        throw PlannersFileError(where + ": password_hash is not a password hash");
    } else if (k == "branch") {
      planner.Branch = text();
    } else if (k == "branch_name") {
      planner.BranchName = text();
    } else if (k == "branch_fixed" || k == "disabled") {
      // Equally strict: neither 1 nor the quoted "true" passes for a boolean.
      auto b = node.value_exact<bool>();
      if (!b) throw PlannersFileError(where + ": " + k + " must be true or false");
      (k == "disabled" ? planner.Disabled : planner.BranchFixed) = *b;
    } else {
      throw PlannersFileError(where + ": unknown key " + k);
    }
  }
  // An empty text stands for a key that was not there, so `branch = ""` is reported as missing
  // too.
  if (planner.PasswordHash.empty()) throw PlannersFileError(where + ": password_hash is missing");
  if (planner.Branch.empty()) throw PlannersFileError(where + ": branch is missing");
  return planner;
}

// write() may take only part of the text, so the loop goes on from what was taken: of 100 bytes
// with 60 written, the next call starts at offset 60 and asks for 40. `name` serves the error
// message only.
void WriteAll(int fd, const std::string& text, const std::string& name) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal came before any byte was written; the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw PlannersFileError(name + ": cannot write: " + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

// Writes beside the file and renames over it, readable by its owner only, so that a reader
// never sees half a file.
void WriteAtomically(const std::filesystem::path& file, const std::string& content) {
  const std::string name = file.string();
  // In the same directory, because rename() replaces a file in one step only within one file
  // system. The name is fixed, so two writers of one file must not run at once; the planners and
  // the logins do not collide, as they use `F.new` and `F.logins.new`.
  const std::string temporary = name + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw PlannersFileError(temporary + ": cannot create: " + std::strerror(errno));
  try {
    WriteAll(fd, content, temporary);
    // The content must reach the disk before the rename, or a power cut could leave the real name
    // on an empty or partial file.
    if (::fsync(fd) != 0) throw PlannersFileError(temporary + ": cannot write: " + std::strerror(errno));
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), name.c_str()) != 0) {
    // Copied before unlink(), which may overwrite errno.
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    throw PlannersFileError(name + ": cannot replace: " + why);
  }
}

}  // namespace

// Checks first and lowers afterwards, so "Maria.S" comes back as "maria.s" and "maria s" is
// refused.
std::string CheckedPlannerName(std::string_view name) {
  // The characters are taken as unsigned because isalnum and tolower are undefined for negative
  // values, which bytes above 127 have where char is signed.
  const bool allowed = std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-';
  });
  // all_of holds for an empty range, so the empty name needs its own test.
  if (name.empty() || name.size() > kMaxNameLength || !allowed)
    throw PlannersFileError("a planner's name has 1 to 64 letters, digits, '.', '_' or '-'");
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

Planners LoadPlanners(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  const std::string name = file.string();
  toml::table root;
  try {
    // The reader's error is turned into PlannersFileError, so that callers have one type to catch.
    root = settings::ReadTomlFile(file);
  } catch (const settings::SettingsError& e) {
    throw PlannersFileError(e.what());
  }
  Planners planners;
  for (const auto& [sectionKey, sectionNode] : root) {
    const toml::table* section = sectionNode.as_table();
    // Also catches a `planner` that is a plain value and not a section.
    if (sectionKey.str() != "planner" || !section)
      throw PlannersFileError(name + ": unknown section [" + std::string(sectionKey.str()) + "]");
    for (const auto& [plannerKey, entryNode] : *section) {
      const std::string where = name + ": planner " + std::string(plannerKey.str());
      const toml::table* entry = entryNode.as_table();
      if (!entry) throw PlannersFileError(where + ": must be a section");
      std::string plannerName;
      try {
        plannerName = CheckedPlannerName(plannerKey.str());
      } catch (const PlannersFileError& e) {
        throw PlannersFileError(where + ": " + e.what());
      }
      // TOML sees [planner.Maria] and [planner.maria] as two keys, but both become "maria" here;
      // without this test emplace would silently drop the second.
      if (planners.contains(plannerName)) throw PlannersFileError(where + ": named twice");
      planners.emplace(plannerName, ParsePlanner(where, plannerName, *entry));
    }
  }
  return planners;
}

// Writes what the map holds and nothing else: comments added to the file by hand are lost. The
// section's name is the map's key, not Planner::Name.
void SavePlanners(const std::filesystem::path& file, const Planners& planners) {
  toml::table all;
  for (const auto& [name, p] : planners) {
    toml::table entry{{"password_hash", p.PasswordHash},
                      {"branch", p.Branch},
                      {"branch_name", p.BranchName},
                      {"branch_fixed", p.BranchFixed}};
    // Written only when true; LoadPlanners reads its absence as false.
    if (p.Disabled) entry.insert("disabled", true);
    all.insert(name, std::move(entry));
  }
  std::ostringstream text;
  text << "# Planners of the session gateway; change it with mac-gateway planner add|remove|disable|enable.\n"
       << toml::table{{"planner", all}} << '\n';
  WriteAtomically(file, text.str());
}

// Appended, not put in place of the extension: planners.toml gives planners.toml.logins.
std::filesystem::path LastLoginsFile(const std::filesystem::path& plannersFile) {
  return plannersFile.string() + ".logins";
}

// More lenient than LoadPlanners: other sections and entries that are not texts are skipped, and
// the names are taken as they stand. Only a file that cannot be read as TOML raises an error.
LastLogins LoadLastLogins(const std::filesystem::path& plannersFile) {
  const auto file = LastLoginsFile(plannersFile);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  toml::table root;
  try {
    root = settings::ReadTomlFile(file);
  } catch (const settings::SettingsError& e) {
    throw PlannersFileError(e.what());
  }
  LastLogins logins;
  if (const toml::table* last = root["last_login"].as_table())
    for (const auto& [name, when] : *last)
      if (const auto text = when.value_exact<std::string>()) logins.emplace(std::string(name.str()), *text);
  return logins;
}

void SaveLastLogins(const std::filesystem::path& plannersFile, const LastLogins& logins) {
  toml::table last;
  for (const auto& [name, when] : logins) last.insert(name, when);
  std::ostringstream text;
  text << "# When each planner last logged in; written by mac-gateway serve.\n"
       << toml::table{{"last_login", last}} << '\n';
  WriteAtomically(LastLoginsFile(plannersFile), text.str());
}

}  // namespace mac::gateway
