/*
 * Checks the planners file in both directions: saved planners come back unchanged, and a file with
 * any mistake is refused as a whole with a message that helps to find it. Names follow one rule,
 * whether they come from the file or from a caller.
 */
#include "gateway/PlannersFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "gateway/PasswordHash.h"
#include "tests/hostapp/TempDir.h"

namespace mac::gateway {
namespace {

using hostapp::testing::TempDir;

// Has the form of an argon2id hash, which is all these tests need, as no password is verified
// against it.
const std::string kHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";

TEST(PlannersFile, WhatIsSavedIsLoadedReadableByItsOwnerOnly) {
  TempDir dir;
  const auto file = dir.Path() / "planners.toml";
  EXPECT_TRUE(LoadPlanners(file).empty()) << "no file, no planners";
  Planners planners;
  // The quotation marks inside the branch name have to be escaped on saving to survive the round
  // trip.
  planners["maria"] = {"maria", kHash, "0001", "Guarulhos \"Internacional\"", true};
  planners["jose.silva"] = {"jose.silva", kHash, "0002", "", false};
  SavePlanners(file, planners);
  const Planners loaded = LoadPlanners(file);
  ASSERT_EQ(loaded.size(), 2u);
  const Planner& m = loaded.at("maria");
  EXPECT_EQ(m.PasswordHash, kHash);
  EXPECT_EQ(m.Branch, "0001");
  EXPECT_EQ(m.BranchName, "Guarulhos \"Internacional\"");
  EXPECT_TRUE(m.BranchFixed);
  EXPECT_FALSE(loaded.at("jose.silva").BranchFixed);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask leaves the permission bits alone: 0600 lets the owner read and write, and nobody
  // else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No leftover of the new file may remain beside the saved one.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "planners.toml.new"));
}

TEST(PlannersFile, AMalformedFileIsRefusedNamingWhatIsWrong) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"[planner.maria]\nbranch = '1'\n", "planner maria: password_hash is missing"},
      {"[planner.maria]\npassword_hash = '" + kHash + "'\n", "planner maria: branch is missing"},
      {"[planner.maria]\npassword_hash = 'segredo'\nbranch = '1'\n", "password_hash is not a password hash"},
      {"[planner.maria]\npassword_hash = '" + kHash + "'\nbranch = '1'\npassword = 'x'\n", "unknown key password"},
      {"[planner.maria]\npassword_hash = '" + kHash + "'\nbranch = 1\n", "branch must be a text"},
      {"[planner.maria]\npassword_hash = '" + kHash + "'\nbranch = '1'\nbranch_fixed = 'yes'\n",
       "branch_fixed must be true or false"},
      {"[planner.\"ma ria\"]\npassword_hash = '" + kHash + "'\nbranch = '1'\n", "planner ma ria: a planner's name"},
      {"[planner.Maria]\npassword_hash = '" + kHash + "'\nbranch = '1'\n[planner.maria]\npassword_hash = '" + kHash +
           "'\nbranch = '1'\n",
       "planner maria: named twice"},
      {"[users.maria]\n", "unknown section [users]"},
      {"[planner.maria\n", "planners.toml:1"},
  };
  // The message is searched for a part, so it may say more, such as the path. Maria and maria in
  // one file clash because both become the same lower-case name.
  for (const auto& c : cases) {
    TempDir dir;
    const auto file = dir.Write("planners.toml", c.text);
    try {
      LoadPlanners(file);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const PlannersFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(PlannersFile, NamesAreCheckedAndKeptInLowerCase) {
  EXPECT_EQ(CheckedPlannerName("Maria.Silva_2-b"), "maria.silva_2-b");
  // The limit is 64 characters: 65 are refused here and 64 pass below. Refusing slashes,
  // semicolons and line breaks keeps names fit for logs and paths.
  for (const std::string& bad : std::vector<std::string>{"", "ma ria", "maria;", "jos\xc3\xa9", std::string(65, 'a'), "a\nb", "../x"})
    EXPECT_THROW(CheckedPlannerName(bad), PlannersFileError) << bad;
  EXPECT_NO_THROW(CheckedPlannerName(std::string(64, 'a')));
}

}  // namespace
}  // namespace mac::gateway
