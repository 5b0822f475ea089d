/*
 * Drives the query component against a temporary SQLite file that holds one branch table. The
 * fixture sets the global dtmDBGeral to its own module, because the query has no connection of its
 * own, and declares two string fields that show the current row. Tests set parameters by name,
 * open the query and read the fields. A failed open must leave the query closed. The last two
 * tests do without the fixture and cover a missing file and a missing module.
 */
#include "host/ADOIBQuery.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/DBGeral.h"
#include "platform/core/Exceptions.h"

namespace mac {
namespace {

// A local database file with the branch table, removed after the test.
class BranchDatabase {
public:
  BranchDatabase() {
    // The process id keeps parallel runs apart, the counter the tests within one process.
    path_ = (std::filesystem::temp_directory_path() /
             ("host_local_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_) + ".db"))
                .string();
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    // SQLite does not enforce VARCHAR lengths, so the 43 characters of the last name are stored
    // whole although the column says 30.
    sqlite3_exec(db,
                 "CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) PRIMARY KEY, NMFILIAL VARCHAR(30));"
                 "INSERT INTO FILIAL VALUES ('0001', 'Guarulhos');"
                 "INSERT INTO FILIAL VALUES ('0002', 'Galeão');"
                 "INSERT INTO FILIAL VALUES ('0003', 'Confins');"
                 "INSERT INTO FILIAL VALUES ('0004', 'Nome comprido demais para o campo de trinta');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ~BranchDatabase() { std::filesystem::remove(path_); }
  const std::string& Path() const { return path_; }

private:
  static inline int counter_ = 0;
  std::string path_;
};

// The branch query as the check-list screen declares it.
class BranchQueryTest : public ::testing::Test {
protected:
  BranchQueryTest() : module(nullptr, database.Path()), query(nullptr) {
    // The query falls back on this global when it has no connection, so it must be set before the
    // first Open.
    dtmDBGeral = &module;
    // With T in the second parameter the condition holds for every row; with another value only
    // the first parameter selects.
    query.SQL().Assign({"SELECT CDFILIAL, NMFILIAL", "  FROM FILIAL", " WHERE (CDFILIAL = :P_CDFILIAL)",
                  "    OR ('T' = :P_TCDFILIAL)"});
    code = new TADOIBStringField(&query);
    code->SetFieldName("CDFILIAL");
    code->SetSize(4);
    code->SetDataSet(query.Query());
    name = new TADOIBStringField(&query);
    name->SetFieldName("NMFILIAL");
    name->SetSize(30);
    name->SetDataSet(query.Query());
  }
  ~BranchQueryTest() override { query.Close(); }

  // Closes first, so that a test can call it repeatedly and each call loads afresh with the new
  // values.
  void OpenFor(const std::string& branch, const std::string& every) {
    query.Close();
    query.ParamByName("P_CDFILIAL").SetAsString(branch);
    query.ParamByName("P_TCDFILIAL").SetAsString(every);
    query.Open();
  }

  // The order matters, as members are destroyed in reverse: the query goes before the module it
  // reads through, and the file is removed last.
  BranchDatabase database;
  TdtmDBGeral module;
  TADOIBQuery query;
  TADOIBStringField* code;
  TADOIBStringField* name;
};

TEST_F(BranchQueryTest, ReadsTheParametersFromTheText) {
  ASSERT_EQ(query.Params().Count(), 2);
  EXPECT_EQ(query.Params()[0].Name(), "P_CDFILIAL");
  EXPECT_EQ(query.Params()[1].Name(), "P_TCDFILIAL");
  // An unknown name raises instead of quietly adding a parameter.
  EXPECT_THROW(query.ParamByName("P_OUTRO"), EDatabaseError);
}

TEST_F(BranchQueryTest, OneBranchByItsCode) {
  OpenFor("0002", "");
  ASSERT_TRUE(query.Active());
  ASSERT_FALSE(query.IsEmpty());
  EXPECT_EQ(query.Query()->RecordCount(), 1);
  EXPECT_EQ(code->AsString(), "0002");
  EXPECT_EQ(name->AsString(), "Galeão");
}

TEST_F(BranchQueryTest, AnUnknownCodeFindsNothing) {
  OpenFor("9999", "");
  EXPECT_TRUE(query.Active());
  EXPECT_TRUE(query.IsEmpty());
}

TEST_F(BranchQueryTest, ATextFullOfQuotesIsAValueNotSql) {
  // Pasted into the SQL this would select every branch; bound as a value it is just a code that no
  // row has.
  OpenFor("' OR '1'='1", "");
  EXPECT_TRUE(query.IsEmpty());
  OpenFor("0001'; DROP TABLE FILIAL; --", "");
  EXPECT_TRUE(query.IsEmpty());
  // The table still answers, so the DROP in the previous value was never run.
  OpenFor("0001", "");
  EXPECT_EQ(name->AsString(), "Guarulhos");
}

TEST_F(BranchQueryTest, ATooLongValueFailsTheLoadAndLeavesTheQueryClosed) {
  // Row 0004's name does not fit the declared 30 characters.
  query.Close();
  query.ParamByName("P_CDFILIAL").SetAsString("");
  query.ParamByName("P_TCDFILIAL").SetAsString("T");
  EXPECT_THROW(query.Open(), EDatabaseError);
  EXPECT_FALSE(query.Active());
  // The load began this transaction itself, so it must also end it when it fails.
  EXPECT_FALSE(module.ibtGeral->InTransaction());
}

TEST_F(BranchQueryTest, EveryBranchWithTheWideningParameterAndARecordLimit) {
  // Room for the 43 characters of row 0004, so that all four rows can load.
  name->SetSize(50);
  OpenFor("", "T");
  EXPECT_EQ(query.Query()->RecordCount(), 4);
  // The limit takes effect at the next open, which then keeps the first two rows.
  query.SetMaxRecords(2);
  OpenFor("", "T");
  EXPECT_EQ(query.Query()->RecordCount(), 2);
  EXPECT_EQ(code->AsString(), "0001");
}

TEST_F(BranchQueryTest, ReadsInItsOwnTransactionUnlessOneIsActive) {
  OpenFor("0001", "");
  EXPECT_FALSE(module.ibtGeral->InTransaction());
  // A transaction started by the caller must still be running after the query has read; ending it
  // is left to the caller.
  module.ibtGeral->StartTransaction();
  OpenFor("0003", "");
  EXPECT_TRUE(module.ibtGeral->InTransaction());
  EXPECT_EQ(name->AsString(), "Confins");
  module.ibtGeral->Commit();
}

TEST_F(BranchQueryTest, ParameterValuesSurviveAChangeOfTheText) {
  query.ParamByName("P_CDFILIAL").SetAsString("0003");
  // Changing the text reads the parameters again. P_CDFILIAL must keep 0003, which together with
  // 0001 from P_EXTRA gives two rows.
  query.SQL().Add("   OR (CDFILIAL = :P_EXTRA)");
  query.ParamByName("P_TCDFILIAL").SetAsString("");
  query.ParamByName("P_EXTRA").SetAsString("0001");
  query.Open();
  EXPECT_EQ(query.Query()->RecordCount(), 2);
}

TEST_F(BranchQueryTest, ADeclaredFieldTheResultLacksFailsTheOpen) {
  // NMFILIAL is still declared as a field but is no longer selected.
  query.SQL().Assign({"SELECT CDFILIAL FROM FILIAL"});
  EXPECT_THROW(query.Open(), EDatabaseError);
  EXPECT_FALSE(query.Active());
}

TEST_F(BranchQueryTest, WithoutParameterCheckingTheTextMustNameNone) {
  query.SetParamCheck(false);
  query.SQL().Assign({"SELECT CDFILIAL, NMFILIAL FROM FILIAL WHERE CDFILIAL = :P_CDFILIAL"});
  // With checking off the text is not searched for parameters, so the list stays empty and the
  // open fails until the parameter is added by hand.
  EXPECT_EQ(query.Params().Count(), 0);
  EXPECT_THROW(query.Open(), EDatabaseError);
  query.Params().Add("P_CDFILIAL").SetAsString("0002");
  query.Open();
  EXPECT_EQ(name->AsString(), "Galeão");
}

TEST(LocalDatabaseTest, AMissingFileIsAnErrorNamingItAndIsNotCreated) {
  const std::string path = (std::filesystem::temp_directory_path() / "host_no_such_dir" / "x.db").string();
  TdtmDBGeral module(nullptr, path);
  try {
    module.dtbGeral->Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    // The message must carry the path, so that a wrong setting can be recognised from the error
    // alone.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LocalDatabaseTest, AQueryWithoutConnectionOrHostModuleSaysSo) {
  // Cleared here because the fixture sets this global, and the result must not depend on which
  // test ran before.
  dtmDBGeral = nullptr;
  TADOIBQuery query(nullptr);
  query.SQL().Assign({"SELECT 1"});
  EXPECT_THROW(query.Open(), EDatabaseError);
}

}  // namespace
}  // namespace mac
