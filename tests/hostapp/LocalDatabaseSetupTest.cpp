/*
 * Checks how the host's local SQLite file is set up and recognised. InitLocalDatabase creates or
 * completes the file, with or without the demo branches, and CheckLocalDatabase throws
 * LocalDbError for a file that will not do. Exec and Branches go to SQLite directly, so the
 * results do not depend on the code being tested. Each test works in its own temporary directory.
 */
#include "hostapp/LocalDatabaseSetup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TempDir.h"

namespace mac::hostapp {
namespace {

using testing::TempDir;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Reads and writes the file directly, as another program would.
void Exec(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* err = nullptr;
  // On success err stays null, which sqlite3_free accepts.
  EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
}

// Opens read-only so that looking at a missing file cannot create it. A missing table gives an
// empty result just as an empty table does, so the test for the empty table also calls
// CheckLocalDatabase.
Rows Branches(const std::filesystem::path& db) {
  sqlite3* h = nullptr;
  Rows rows;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        h, "SELECT CDFILIAL, NMFILIAL FROM FILIAL ORDER BY CDFILIAL",
        [](void* out, int, char** values, char**) {
          // A NULL name arrives as a null pointer, which std::string cannot be built from, so it
          // is read as an empty text.
          static_cast<Rows*>(out)->emplace_back(values[0], values[1] ? values[1] : "");
          return 0;
        },
        &rows, nullptr);
  }
  // Runs after a failed open too, because SQLite can hand out a handle even then.
  sqlite3_close(h);
  return rows;
}

// Kept in order of CDFILIAL, as Branches sorts by it and the rows are compared in sequence.
const Rows kDemo = {{"0001", "Cozinha Guarulhos"},
                    {"0002", "Cozinha Galeão"},
                    {"0003", "Cozinha Confins"},
                    {"0004", "Cozinha Brasília"}};

TEST(LocalDatabase, DemoCreatesTheTableWithExactlyTheDemoBranches) {
  TempDir dir;
  // The test does not create var/sub: InitLocalDatabase has to make the directories as well.
  const auto db = dir.Path() / "var/sub/local.db";
  InitLocalDatabase(db, true);
  EXPECT_EQ(Branches(db), kDemo);
  EXPECT_NO_THROW(CheckLocalDatabase(db));
}

TEST(LocalDatabase, RunningAgainChangesNothingAndKeepsOtherBranches) {
  TempDir dir;
  const auto db = dir.Path() / "local.db";
  InitLocalDatabase(db, true);
  // Changes one demo branch and adds a foreign one. The second run must put the name of 0003 back
  // and leave 0009 alone.
  Exec(db,
       "UPDATE FILIAL SET NMFILIAL = 'renamed' WHERE CDFILIAL = '0003';"
       "INSERT INTO FILIAL VALUES('0009', 'Cozinha Recife')");
  InitLocalDatabase(db, true);
  Rows expected = kDemo;
  expected.emplace_back("0009", "Cozinha Recife");
  EXPECT_EQ(Branches(db), expected);
  // Without the demo flag no rows are removed: the branches already stored stay.
  InitLocalDatabase(db, false);
  EXPECT_EQ(Branches(db), expected);
}

TEST(LocalDatabase, WithoutDemoTheTableIsEmpty) {
  TempDir dir;
  const auto db = dir.Path() / "local.db";
  InitLocalDatabase(db, false);
  EXPECT_TRUE(Branches(db).empty());
  EXPECT_NO_THROW(CheckLocalDatabase(db));
}

TEST(LocalDatabase, CheckRefusesWhatIsNoLocalDatabaseAndCreatesNothing) {
  TempDir dir;
  const auto noTable = dir.Path() / "no-table.db";
  Exec(noTable, "CREATE TABLE OTHER(X)");
  const struct {
    std::filesystem::path File;
    const char* MessagePart;
    int SqliteResultCode;  // 0: refused before SQLite was asked
  } cases[] = {
      {dir.Path() / "absent.db", "does not exist", 0},
      {noTable, "no table FILIAL", 0},
      {dir.Write("text.db", "this is a text file, not a database, long enough to have a header page\n"),
       "not a database", SQLITE_NOTADB},
  };
  for (const auto& c : cases) {
    try {
      CheckLocalDatabase(c.File);
      // Reached when the check returns without throwing, which would mean the file was accepted.
      ADD_FAILURE() << c.File << ": accepted";
    } catch (const LocalDbError& e) {
      EXPECT_NE(std::string(e.what()).find(c.MessagePart), std::string::npos) << e.what();
      EXPECT_EQ(e.SqliteResultCode(), c.SqliteResultCode) << e.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "absent.db"));
}

}  // namespace
}  // namespace mac::hostapp
