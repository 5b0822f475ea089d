/*
 * Runs the commands that manage planners on a real file in a temporary directory, then reads the
 * file back to see what was stored. Each command loads the file anew, so the file is the only
 * state they share.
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

// Stands in for a prompt: the source hands out a fixed password whenever the command asks.
PasswordSource Password(std::string p) {
  return [p] { return p; };
}

TEST(PlannerCommand, AddsChangesListsAndRemovesPlannersWithoutShowingPasswords) {
  TempDir dir;
  const auto file = dir.Path() / "planners.toml";
  std::ostringstream out;
  AddPlanner(file, {"Maria", "", "0001", "Guarulhos", true}, Password("segredo-da-maria"), out);
  AddPlanner(file, {"jose", "", "0002", "", false}, Password("segredo-do-jose"), out);
  // Names are kept in lower case, so this replaces the planner added as Maria, password and branch
  // included.
  AddPlanner(file, {"maria", "", "0003", "Galeão", true}, Password("outro-segredo"), out);
  EXPECT_EQ(out.str(), "planner maria added\nplanner jose added\nplanner maria changed\n");

  const Planners planners = LoadPlanners(file);
  EXPECT_EQ(planners.at("maria").Branch, "0003");
  EXPECT_TRUE(VerifyPassword(planners.at("maria").PasswordHash, "outro-segredo"));
  EXPECT_FALSE(VerifyPassword(planners.at("maria").PasswordHash, "segredo-da-maria"));
  EXPECT_EQ(ReadFile(dir.Path() / "planners.toml").find("segredo"), std::string::npos);

  std::ostringstream list;
  ListPlanners(file, list);
  // Sorted by name and not by the order of adding. An empty branch name leaves out the
  // parentheses.
  EXPECT_EQ(list.str(), "jose\tbranch 0002\tmay change\nmaria\tbranch 0003 (Galeão)\tfixed\n");

  std::ostringstream removed;
  RemovePlanner(file, "JOSE", removed);
  EXPECT_EQ(removed.str(), "planner jose removed\n");
  // The name is gone by now, and removing an unknown planner is an error and not a silent success.
  EXPECT_THROW(RemovePlanner(file, "jose", removed), PlannersFileError);
  EXPECT_EQ(LoadPlanners(file).size(), 1u);
}

TEST(PlannerCommand, RefusesAShortPasswordABadNameOrNoBranchAndLeavesTheFileAlone) {
  TempDir dir;
  const auto file = dir.Path() / "planners.toml";
  std::ostringstream out;
  AddPlanner(file, {"maria", "", "0001", "", true}, Password("segredo-da-maria"), out);
  const std::string before = ReadFile(dir.Path() / "planners.toml");
  struct Case {
    Planner planner;
    std::string password;
  } cases[] = {
      {{"jose", "", "0002", "", true}, std::string(kMinPasswordLength - 1, 'x')},
      {{"jo se", "", "0002", "", true}, "segredo-do-jose"},
      {{"jose", "", "", "", true}, "segredo-do-jose"},
  };
  // Each case breaks one rule only: a password one character too short, a space in the name, an
  // empty branch.
  for (const auto& c : cases) EXPECT_THROW(AddPlanner(file, c.planner, Password(c.password), out), PlannersFileError);
  EXPECT_EQ(ReadFile(dir.Path() / "planners.toml"), before);
}

}  // namespace
}  // namespace mac::gateway
