// The schema's versions on both backends: init-db brings a database of every earlier version up
// to the current one with its rows kept, one transaction per step; a database it cannot take
// (a table missing a column, a newer version) is left as it was; the server refuses what it
// cannot serve, and /ready says so when the schema changes under a running server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "appserver/Schema.h"
#include "tests/appserver/Backends.h"
#include "tests/support/CheckListFixture.h"
#include "tests/appserver/PostgresCluster.h"
#include "tests/appserver/RpcTestClient.h"

namespace mac::testing {
namespace {

using appserver::CreateSchema;
using appserver::Database;
using appserver::MigrateSchema;
using appserver::SchemaState;

// An empty database of one backend, for schemas built by the test itself.
class EmptyDatabase : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    db_.reset();
    std::string url;
    if (std::string(GetParam()) == "postgresql") {
      url = FreshPostgresDatabase();
      if (url.empty()) GTEST_SKIP() << "PostgreSQL: " << PostgresUnavailableReason();
    } else {
      dir_ = std::filesystem::temp_directory_path() /
             ("mac-schema-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      url = "sqlite:" + (dir_ / "app.db").string();
    }
    db_ = std::make_unique<Database>(appserver::ParseDatabaseAddress(url), 1);
  }
  void TearDown() override {
    db_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  void Execute(const std::string& statement) {
    soci::session sql(db_->Pool());
    sql << statement;
  }
  int Count(const std::string& table) {
    soci::session sql(db_->Pool());
    int n = -1;
    sql << "SELECT COUNT(*) FROM " + table, soci::into(n);
    return n;
  }
  SchemaState State() {
    soci::session sql(db_->Pool());
    return appserver::ReadSchemaState(sql, db_->Kind());
  }
  // A database as a build before the versions left it: the tables of version 1, unrecorded.
  void MakeUnversioned() {
    MigrateSchema(*db_, 1);
    Execute("DROP TABLE VERSAO_ESQUEMA");
  }

  std::filesystem::path dir_;
  std::unique_ptr<Database> db_;
};

struct EarlierVersion {
  const char* name;
  int version;  // -1: made before the versions were recorded
  int reportedFrom;
  std::size_t steps;
};

TEST_P(EmptyDatabase, EveryEarlierVersionIsUpgradedStepByStepWithItsRowsKept) {
  const EarlierVersion cases[] = {
      {"version 1", 1, 1, 1},
      {"unversioned", -1, 1, 2},
  };
  for (const EarlierVersion& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.version < 0) MakeUnversioned();
    else MigrateSchema(*db_, c.version);
    appserver::RunSqlScript(*db_, kCheckListFixture);
    const appserver::SchemaUpgrade done = CreateSchema(*db_);
    EXPECT_EQ(done.From, c.reportedFrom);
    EXPECT_EQ(done.To, 2);
    EXPECT_EQ(done.Steps.size(), c.steps);
    EXPECT_EQ(Count("SUBGRUPO_SERVICO"), 9);
    EXPECT_EQ(Count("PROPVAR_SUBGRUPO"), 4);
    EXPECT_EQ(Count("AUDITORIA"), 0);
    EXPECT_EQ(Count("VERSAO_ESQUEMA"), 2);
    const SchemaState state = State();
    EXPECT_EQ(state.What, SchemaState::Kind::Versioned);
    EXPECT_EQ(state.Version, 2);
    // Once more: nothing left to do, nothing changed.
    EXPECT_TRUE(CreateSchema(*db_).Steps.empty());
    EXPECT_EQ(Count("VERSAO_ESQUEMA"), 2);
    TearDown();
  }
}

TEST_P(EmptyDatabase, AnEmptyDatabaseIsCreatedAtTheCurrentVersion) {
  EXPECT_EQ(State().What, SchemaState::Kind::Empty);
  const appserver::SchemaUpgrade done = CreateSchema(*db_);
  EXPECT_EQ(done.From, 0);
  EXPECT_EQ(done.To, 2);
  EXPECT_EQ(Count("VERSAO_ESQUEMA"), 2);
}

TEST_P(EmptyDatabase, ATableMissingAColumnStopsTheUpgradeAndLeavesTheDatabaseAsItWas) {
  // A table made by hand, without the proportion type.
  Execute("CREATE TABLE COMPANHIA (CDCIA VARCHAR(4) NOT NULL PRIMARY KEY, SGCIA VARCHAR(5) NOT NULL"
          " UNIQUE, NMCIA VARCHAR(50) NOT NULL)");
  Execute("CREATE TABLE SUBGRUPO_SERVICO (CDFILIAL VARCHAR(4), CDCIA VARCHAR(4), NRVOO VARCHAR(5),"
          " DTVOO TIMESTAMP, CDTRECHO VARCHAR(4), CDCLASSE VARCHAR(4), CDSERVICO VARCHAR(10),"
          " CDSUBGRUPO VARCHAR(10), CDARVPROD VARCHAR(20), VRPROPAXPROD DOUBLE PRECISION,"
          " VRLOADSGPROD DOUBLE PRECISION, QTSUBGRUPPROD DOUBLE PRECISION,"
          " CONFIGSUBGRUPO DOUBLE PRECISION)");
  Execute("INSERT INTO COMPANHIA VALUES ('0010', 'AZL', 'Azaleia')");
  try {
    CreateSchema(*db_);
    FAIL() << "upgraded a table that lacks a column";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("table SUBGRUPO_SERVICO has no column IDPROPSGPROD"),
              std::string::npos)
        << e.what();
  }
  // Step 1 was rolled back whole: no version recorded, no table of it created.
  EXPECT_EQ(State().What, SchemaState::Kind::Unversioned);
  EXPECT_EQ(Count("COMPANHIA"), 1);
  EXPECT_THROW(Count("PROPVAR_SUBGRUPO"), soci::soci_error);
}

TEST_P(EmptyDatabase, ANewerDatabaseIsNeitherUpgradedNorServed) {
  CreateSchema(*db_);
  Execute("INSERT INTO VERSAO_ESQUEMA (NRVERSAO, DSVERSAO, DTVERSAO)"
          " VALUES (3, 'a later step', '2027-01-01 00:00:00')");
  try {
    CreateSchema(*db_);
    FAIL() << "took a newer database";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("schema version 3, newer than this program's 2"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Count("VERSAO_ESQUEMA"), 3);
}

struct ServeRefusal {
  const char* name;
  int version;  // 0: empty, -1: unversioned, else that version
  const char* says;
};

TEST_P(EmptyDatabase, TheServerRefusesEverySchemaButItsOwnSayingWhatToRun) {
  const ServeRefusal cases[] = {
      {"empty", 0, "holds no check-list schema: create it with mac-appserver init-db --db "},
      {"unversioned", -1,
       "schema without a version (made before 2), the server needs 2; upgrade it with "
       "mac-appserver init-db --db "},
      {"version 1", 1, "schema version 1, the server needs 2; upgrade it with mac-appserver init-db"},
      {"version 3", 3, "schema version 3, the server needs 2; it was upgraded by a later mac-appserver"},
  };
  for (const ServeRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.version < 0) MakeUnversioned();
    else if (c.version > 0) MigrateSchema(*db_, std::min(c.version, 2));
    if (c.version == 3)
      Execute("INSERT INTO VERSAO_ESQUEMA (NRVERSAO, DSVERSAO, DTVERSAO)"
              " VALUES (3, 'a later step', '2027-01-01 00:00:00')");
    try {
      appserver::RequireCurrentSchema(*db_);
      ADD_FAILURE() << "served";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    TearDown();
  }
  SetUp();
  CreateSchema(*db_);
  EXPECT_NO_THROW(appserver::RequireCurrentSchema(*db_));
}

MAC_ON_EVERY_BACKEND(EmptyDatabase);

class ReadinessOfTheSchema : public BackendTest {};

TEST_P(ReadinessOfTheSchema, AnswersServiceUnavailableWithTheReasonWhileTheSchemaIsNotItsOwn) {
  EXPECT_EQ(client_->Get("/ready").Raw, R"({"status":"ready","failed":[]})");
  // Another program's init-db upgraded the database under the running server.
  server_->Execute("INSERT INTO VERSAO_ESQUEMA (NRVERSAO, DSVERSAO, DTVERSAO)"
                   " VALUES (3, 'a later step', '2027-01-01 00:00:00')");
  const RpcAnswer unready = client_->Get("/ready");
  EXPECT_EQ(unready.Http, 503);
  EXPECT_EQ(unready.Raw, R"({"status":"not ready","failed":["schema version 3, the server needs 2"]})");
  const RpcAnswer alive = client_->Get("/health");
  EXPECT_EQ(alive.Http, 200) << "the process answers: nothing to restart it for";
  EXPECT_EQ(alive.Raw, R"({"status":"ok"})");
  server_->Execute("DELETE FROM VERSAO_ESQUEMA WHERE NRVERSAO = 3");
  EXPECT_EQ(client_->Get("/ready").Http, 200);
}

MAC_ON_EVERY_BACKEND(ReadinessOfTheSchema);

}  // namespace
}  // namespace mac::testing
