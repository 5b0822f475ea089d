// The host side's SQLite layer: what its errors keep, and transactions that end with their scope.
#include "host/Sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/ADOIBQuery.h"
#include "host/DBGeral.h"

namespace mac {
namespace {

// Gives each test a database file of its own with one branch in it. Tests open their own
// connections to that file, so what they compare is what has reached the database and not the
// state of a shared connection.
class SqliteLayer : public ::testing::Test {
protected:
  // The process id keeps parallel test processes apart and the counter keeps the tests of one
  // process apart, so no two fixtures use the same directory.
  SqliteLayer()
      : dir_(std::filesystem::temp_directory_path() / ("host_sqlite_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(++counter_))) {
    std::filesystem::create_directories(dir_);
    SqliteConnection db(File(), SqliteConnection::Mode::ReadWriteCreate, 100, "Banco de teste");
    db.Execute("CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30))");
    db.Execute("INSERT INTO FILIAL VALUES ('0001', 'Guarulhos')");
  }
  ~SqliteLayer() override { std::filesystem::remove_all(dir_); }
  std::string File() const { return (dir_ / "local.db").string(); }
  SqliteConnection Connect() { return SqliteConnection(File(), SqliteConnection::Mode::ReadWrite, 100, "Banco de teste"); }
  // Counts through a new connection, which sees committed rows only; a row left in an open
  // transaction elsewhere would not be included.
  int Count() {
    SqliteConnection db = Connect();
    SqliteStatement st = db.Prepare("SELECT COUNT(*) FROM FILIAL");
    st.Step();
    return static_cast<int>(st.Integer(0));
  }

  static inline int counter_ = 0;
  std::filesystem::path dir_;
};

TEST_F(SqliteLayer, EveryErrorKeepsSqlitesResultCodeAndNamesTheDatabase) {
  std::ofstream(dir_ / "text.db") << "this is a text file, not a database, long enough to have a header page\n";
  const struct {
    const char* what;
    std::function<void()> work;
    int code;
  } cases[] = {
      {"a missing file",
       [&] { SqliteConnection((dir_ / "absent.db").string(), SqliteConnection::Mode::ReadWrite, 100, "Banco de teste"); },
       SQLITE_CANTOPEN},
      {"a file that is no database",
       [&] {
         // SQLite reads a file's header only when a statement needs it, so this case also prepares
         // one to provoke the error.
         SqliteConnection db((dir_ / "text.db").string(), SqliteConnection::Mode::ReadOnly, 100, "Banco de teste");
         db.Prepare("SELECT 1 FROM FILIAL");
       },
       SQLITE_NOTADB},
      {"a statement SQLite cannot read", [&] { Connect().Prepare("SELEC 1"); }, SQLITE_ERROR},
      {"a second row with the same key",
       [&] { Connect().Execute("INSERT INTO FILIAL VALUES ('0001', 'Outra')"); }, SQLITE_CONSTRAINT_PRIMARYKEY},
      {"a write to a file opened for reading",
       [&] {
         SqliteConnection db(File(), SqliteConnection::Mode::ReadOnly, 100, "Banco de teste");
         // Preparing a DELETE on a read-only connection succeeds; the refusal comes when the
         // statement is stepped.
         db.Prepare("DELETE FROM FILIAL").Step();
       },
       SQLITE_READONLY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.work();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const ESqliteError& e) {
      // The extended code is expected where SQLite has one: the repeated key gives
      // SQLITE_CONSTRAINT_PRIMARYKEY, not the general SQLITE_CONSTRAINT.
      EXPECT_EQ(e.ResultCode(), c.code);
      EXPECT_TRUE(std::string(e.what()).starts_with("Banco de teste")) << e.what();
      EXPECT_NE(std::string(e.what()).find("(erro SQLite " + std::to_string(c.code) + ")"), std::string::npos)
          << e.what();
      EXPECT_FALSE(e.Detail().empty());
    }
  }
  // ReadWrite without Create must not leave an empty file behind for the missing database.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "absent.db"));
}

TEST_F(SqliteLayer, ATransactionEndsWithItsScopeRolledBackUnlessCommitted) {
  {
    SqliteConnection db = Connect();
    // Declared after the connection, so it is destroyed first and can roll back while the
    // connection still exists.
    SqliteTransaction tx(db);
    db.Execute("INSERT INTO FILIAL VALUES ('0002', 'Galeão')");
  }
  EXPECT_EQ(Count(), 1);
  {
    SqliteConnection db = Connect();
    SqliteTransaction tx(db);
    db.Execute("INSERT INTO FILIAL VALUES ('0002', 'Galeão')");
    // SQLite undoes only the failing statement here, so the first '0002' is still pending until
    // the scope ends and the rollback removes it.
    EXPECT_THROW(db.Execute("INSERT INTO FILIAL VALUES ('0002', 'De novo')"), ESqliteError);
  }
  EXPECT_EQ(Count(), 1) << "a failure inside leaves nothing behind";
  {
    SqliteConnection db = Connect();
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write.
    SqliteTransaction tx(db, "BEGIN IMMEDIATE");
    db.Execute("INSERT INTO FILIAL VALUES ('0002', 'Galeão')");
    tx.Commit();
  }
  EXPECT_EQ(Count(), 2);
}

// The host module's query goes through the same layer: its failures keep the code too.
TEST_F(SqliteLayer, AFailingLocalQueryKeepsTheResultCode) {
  TdtmDBGeral module(nullptr, File());
  // The query is given no connection of its own, so the module is published here before Open and
  // withdrawn before it goes out of scope.
  dtmDBGeral = &module;
  TADOIBQuery query(nullptr);
  query.SQL().Assign({"SELECT CDFILIAL FROM FILIAIS"});
  try {
    query.Open();
    ADD_FAILURE() << "opened";
  } catch (const ESqliteError& e) {
    EXPECT_EQ(e.ResultCode(), SQLITE_ERROR);
    EXPECT_NE(std::string(e.what()).find(File()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(module.ibtGeral->InTransaction());
  dtmDBGeral = nullptr;
}

}  // namespace
}  // namespace mac
