/*
 * Checks the commands that maintain the planners file, each test on its own file in a temporary
 * directory. Results are read back in three ways: through LoadPlanners, as raw file text, and from
 * the messages the commands write to a stream. AddPlanner serves both for adding and for changing,
 * and for a planner already there an absent optional keeps the stored value.
 */
#include "gateway/PlannerCommand.h"

#include <sstream>

#include <gtest/gtest.h>

#include "gateway/PasswordHash.h"
#include "tests/gateway/ReadFile.h"
#include "tests/hostapp/TempDir.h"

namespace mac::gateway {
namespace {

using hostapp::testing::TempDir;
using testing::ReadFile;

// Wraps a fixed text as the source AddPlanner takes its password from. The lambda holds its own
// copy, so it does not depend on the argument's lifetime.
PasswordSource Password(std::string p) {
  return [p] { return p; };
}

TEST(PlannerCommand, AddsChangesListsAndRemovesPlannersWithoutShowingPasswords) {
  TempDir dir;
  const auto file = dir.Path() / "planners.toml";
  std::ostringstream out;
  // The file does not exist yet; the first planner creates it. The name is kept in lower case, so
  // the later call for "maria" changes this entry and does not add a second one.
  AddPlanner(file, {"Maria", "0001", "Guarulhos", true}, Password("segredo-da-maria"), out);
  AddPlanner(file, {"jose", "0002", std::nullopt, false}, Password("segredo-do-jose"), out);
  AddPlanner(file, {"maria", "0003", "Galeão", std::nullopt}, Password("outro-segredo"), out);
  EXPECT_EQ(out.str(), "planner maria added\nplanner jose added\nplanner maria changed\n");

  const Planners planners = LoadPlanners(file);
  EXPECT_EQ(planners.at("maria").Branch, "0003");
  EXPECT_TRUE(VerifyPassword(planners.at("maria").PasswordHash, "outro-segredo"));
  EXPECT_FALSE(VerifyPassword(planners.at("maria").PasswordHash, "segredo-da-maria"));
  // All three passwords contain "segredo", so one search of the raw file shows that none was
  // stored in plain text.
  EXPECT_EQ(ReadFile(dir.Path() / "planners.toml").find("segredo"), std::string::npos);

  std::ostringstream list;
  ListPlanners(file, list);
  // Sorted by name, not by order of adding. Maria is still "fixed" because her second call left
  // that field out.
  EXPECT_EQ(list.str(),
            "jose\tbranch 0002\tmay change\tlast login never\nmaria\tbranch 0003 (Galeão)\tfixed\tlast login never\n");

  std::ostringstream removed;
  RemovePlanner(file, "JOSE", removed);
  EXPECT_EQ(removed.str(), "planner jose removed\n");
  // The name is already gone, and removing an unknown planner is an error, not a silent success.
  EXPECT_THROW(RemovePlanner(file, "jose", removed), PlannersFileError);
  EXPECT_EQ(LoadPlanners(file).size(), 1u);
}

TEST(PlannerCommand, RefusesAShortPasswordABadNameOrNoBranchAndLeavesTheFileAlone) {
  TempDir dir;
  const auto file = dir.Path() / "planners.toml";
  std::ostringstream out;
  AddPlanner(file, {"maria", "0001", std::nullopt, std::nullopt}, Password("segredo-da-maria"), out);
  // The whole text is kept for comparison, so even a partial write by a refused call would show.
  const std::string before = ReadFile(dir.Path() / "planners.toml");
  // In order: a password one character too short, a space in the name, a new planner without a
  // branch, an empty branch for an existing planner, and a short password on a change. The last
  // may leave out its branch, since maria has one, so only the password can be the reason.
  struct Case {
    PlannerChange planner;
    std::string password;
  } cases[] = {
      {{"jose", "0002", std::nullopt, std::nullopt}, std::string(kMinPasswordLength - 1, 'x')},
      {{"jo se", "0002", std::nullopt, std::nullopt}, "segredo-do-jose"},
      {{"jose", std::nullopt, std::nullopt, std::nullopt}, "segredo-do-jose"},
      {{"maria", "", std::nullopt, std::nullopt}, "segredo-da-maria"},
      {{"maria", std::nullopt, std::nullopt, std::nullopt}, std::string(kMinPasswordLength - 1, 'x')},
  };
  for (const auto& c : cases) EXPECT_THROW(AddPlanner(file, c.planner, Password(c.password), out), PlannersFileError);
  EXPECT_EQ(ReadFile(dir.Path() / "planners.toml"), before);
}

// A new password alone changes nothing else of the planner.
TEST(PlannerCommand, APasswordChangeKeepsEveryOtherField) {
  TempDir dir;
  const auto file = dir.Path() / "planners.toml";
  std::ostringstream out;
  // BranchFixed is set to false on purpose: a planner added without it becomes fixed, so a change
  // that fell back to the default would be noticed.
  AddPlanner(file, {"maria", "0001", "Cozinha Guarulhos", false}, Password("segredo-da-maria"), out);
  SetPlannerDisabled(file, "maria", true, out);
  AddPlanner(file, {"maria", std::nullopt, std::nullopt, std::nullopt}, Password("outro-segredo"), out);
  const Planner maria = LoadPlanners(file).at("maria");
  EXPECT_EQ(maria.Branch, "0001");
  EXPECT_EQ(maria.BranchName, "Cozinha Guarulhos");
  EXPECT_FALSE(maria.BranchFixed);
  EXPECT_TRUE(maria.Disabled);
  EXPECT_TRUE(VerifyPassword(maria.PasswordHash, "outro-segredo"));
  // An empty branch name clears the stored one, whereas nullopt in the call before kept it.
  AddPlanner(file, {"maria", std::nullopt, "", true}, Password("terceiro-segredo"), out);
  EXPECT_EQ(LoadPlanners(file).at("maria").BranchName, "");
  EXPECT_TRUE(LoadPlanners(file).at("maria").BranchFixed);
}

TEST(PlannerCommand, DisablesAndEnablesAPlannerAndListsTheirLastLogin) {
  TempDir dir;
  const auto file = dir.Path() / "planners.toml";
  std::ostringstream out;
  AddPlanner(file, {"maria", "0001", std::nullopt, std::nullopt}, Password("segredo-da-maria"), out);
  AddPlanner(file, {"jose", "0002", std::nullopt, std::nullopt}, Password("segredo-do-jose"), out);
  SetPlannerDisabled(file, "JOSE", true, out);
  EXPECT_THROW(SetPlannerDisabled(file, "ana", true, out), PlannersFileError);
  // Last logins are saved separately from the planners' own entries and joined by name in the
  // list; jose has none and shows "never".
  SaveLastLogins(file, {{"maria", "2027-01-02T08:15:00Z"}});
  std::ostringstream list;
  ListPlanners(file, list);
  EXPECT_EQ(list.str(),
            "jose\tbranch 0002\tfixed\tdisabled\tlast login never\n"
            "maria\tbranch 0001\tfixed\tlast login 2027-01-02T08:15:00Z\n");
  SetPlannerDisabled(file, "jose", false, out);
  EXPECT_FALSE(LoadPlanners(file).at("jose").Disabled);
  // Compares everything from the first "disabled" message to the end, so the call that threw for
  // ana must have printed nothing.
  EXPECT_EQ(out.str().substr(out.str().find("planner jose disabled")),
            "planner jose disabled\nplanner jose enabled\n");
}

}  // namespace
}  // namespace mac::gateway
