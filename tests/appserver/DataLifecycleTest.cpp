// The program's commands over the data, on both backends where they apply: init-db never
// replaces stored rows unless told to; serve refuses what it cannot serve; a backup taken
// while saves go on holds every save acknowledged before it began, and restores; the audit
// command prints the trail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/appserver/Backends.h"
#include "tests/appserver/Deltas.h"
#include "tests/appserver/PostgresCluster.h"
#include "tests/appserver/ServerProcess.h"

namespace mac::testing {
namespace {

namespace fs = std::filesystem;

// One finished run of the program: its exit status, and the text the run left behind, which the
// tests search for messages.
struct Outcome {
  int Status;
  std::string Output;
};

// Run fills Output through its reference argument and returns the exit status, so both come from
// the same run.
Outcome Program(const std::vector<std::string>& args) {
  Outcome o{0, {}};
  o.Status = ServerProcess::Run(args, o.Output);
  return o;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Must be called while a test runs, since the path takes its name from the current test. For a
// TEST_P that name has a slash before the parameter's suffix, so the path is nested and
// create_directories is needed to make the parents as well. Whatever an earlier run left under the
// same path is removed first.
fs::path FreshDirectory() {
  const fs::path dir = fs::temp_directory_path() /
                       ("mac-lifecycle-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

class Lifecycle : public ::testing::TestWithParam<const char*> {
protected:
  // dir_ is set before the possible skip because TearDown runs after a skip too and removes it. An
  // empty URL from FreshPostgresDatabase means that PostgreSQL cannot be used here; the test body
  // then does not run and url_ stays empty.
  void SetUp() override {
    dir_ = FreshDirectory();
    if (std::string(GetParam()) == "postgresql" && FreshPostgresDatabase().empty())
      GTEST_SKIP() << "PostgreSQL: " << PostgresUnavailableReason();
    url_ = NewDatabase();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // For SQLite this makes up a name and creates no file: the first call gives app1.db, the next
  // app2.db. Tests rely on that to begin from a database that does not exist yet.
  std::string NewDatabase() {
    if (std::string(GetParam()) == "postgresql") return FreshPostgresDatabase();
    return "sqlite:" + (dir_ / ("app" + std::to_string(++databases_) + ".db")).string();
  }
  // Reads one value as text over a connection of its own. The indicator starts at null, so a NULL
  // gives an empty string instead of an error. The session is declared after the database and so
  // goes back to the pool before the pool is destroyed.
  std::string Query(const std::string& url, const std::string& sql) {
    appserver::Database db(appserver::ParseDatabaseAddress(url), 1);
    soci::session s(db.Pool());
    std::string value;
    soci::indicator ind = soci::i_null;
    s << sql, soci::into(value, ind);
    return ind == soci::i_ok ? value : std::string();
  }
  // The connection is closed again on return, so the change is stored and nothing is held open
  // when the next command starts.
  void Execute(const std::string& url, const std::string& sql) {
    appserver::Database db(appserver::ParseDatabaseAddress(url), 1);
    soci::session s(db.Pool());
    s << sql;
  }

  // The server in-process over the test's database, made by init-db, with the fixture's rows.
  std::unique_ptr<TestServer> ServeFixture() {
    // init-db has to come first, since the schema must exist before the server opens the database.
    // This is an EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(Program({"init-db", "--db", url_}).Status, 0);
    TestServerOptions options;
    options.DatabaseUrl = url_;
    return std::make_unique<TestServer>(kCheckListFixture, options);
  }

  fs::path dir_;
  std::string url_;
  int databases_ = 0;
};

// The earliest DTVOO is looked up, not written out, so the query does not depend on the day of the
// demo data. The cast lets Query read the number as text.
constexpr const char* kDemoRule =
    "SELECT CAST(CONFIGSUBGRUPO AS VARCHAR(20)) FROM SUBGRUPO_SERVICO WHERE CDFILIAL = '0001'"
    " AND CDCIA = '0010' AND NRVOO = '4510' AND CDSERVICO = '0000000101' AND CDSUBGRUPO = '0000000004'"
    " AND DTVOO = (SELECT MIN(DTVOO) FROM SUBGRUPO_SERVICO)";

TEST_P(Lifecycle, InitDbWithDemoNeverReplacesStoredRowsUnlessTold) {
  ASSERT_EQ(Program({"init-db", "--db", url_, "--demo"}).Status, 0);
  // 55 marks the row as edited by a user. While it can be read back nothing was replaced; 40, the
  // demo value, coming back at the end shows that --replace-data did reload. Contains also accepts
  // a form such as 55.00.
  Execute(url_, "UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 55 WHERE CDSUBGRUPO = '0000000004'"
                " AND CDSERVICO = '0000000101'");
  const Outcome refused = Program({"init-db", "--db", url_, "--demo"});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_TRUE(Contains(refused.Output, "already holds data; the demo data was not loaded, nothing was changed."
                                       " To replace everything it holds by the demo data, add --replace-data"))
      << refused.Output;
  EXPECT_TRUE(Contains(Query(url_, kDemoRule), "55"));
  // Without --demo: the schema only, the rows as they are.
  const Outcome again = Program({"init-db", "--db", url_});
  EXPECT_EQ(again.Status, 0);
  EXPECT_TRUE(Contains(again.Output, "schema at version 2, nothing to upgrade")) << again.Output;
  EXPECT_TRUE(Contains(Query(url_, kDemoRule), "55"));
  EXPECT_EQ(Program({"init-db", "--db", url_, "--demo", "--replace-data"}).Status, 0);
  EXPECT_TRUE(Contains(Query(url_, kDemoRule), "40"));
}

TEST_P(Lifecycle, ServeRefusesADatabaseWithoutItsSchemaSayingWhatToRun) {
  // Port 0 would let the system choose a free port, but the command is expected to exit with 1
  // before it serves.
  const Outcome empty = Program({"serve", "--db", url_, "--listen", "127.0.0.1:0"});
  EXPECT_EQ(empty.Status, 1);
  if (std::string(GetParam()) == "sqlite") {
    EXPECT_TRUE(Contains(empty.Output, "no database at ")) << empty.Output;
    EXPECT_TRUE(Contains(empty.Output, ": create it with mac-appserver init-db --db sqlite:")) << empty.Output;
    // substr(7) cuts the prefix "sqlite:", seven characters, and leaves the file's path.
    EXPECT_FALSE(fs::exists(url_.substr(7))) << "an empty file was made";
  } else {
    EXPECT_TRUE(Contains(empty.Output, "holds no check-list schema: create it with mac-appserver init-db"))
        << empty.Output;
  }
}

TEST_P(Lifecycle, ABackupTakenDuringSavesHoldsEveryAcknowledgedSaveAndRestores) {
  // Kept until the end of the test, because the last check needs the server to have its database
  // open.
  const std::unique_ptr<TestServer> running = ServeFixture();
  TestServer& server = *running;
  RpcTestClient reader(server.Port());
  const DataPacket ranges = reader.Call("GetPropVarSg", kRangesRead).Packet();

  // One range a save, from 300 on; `acknowledged` counts the saves answered ok.
  std::atomic<int> acknowledged{0};
  std::atomic<bool> stop{false}, done{false};
  std::thread saver([&] {
    RpcTestClient client(server.Port());
    // Saves go out one after another and stop at the first failure, so the acknowledged ones are
    // exactly the first so many values of i. The step of 2 gives every save its own QTPAXINI: 300,
    // 302, 304 and so on.
    for (int i = 0; i < 400 && !stop; ++i) {
      const RpcAnswer a = client.Call(
          "SetPropVarSg", {AsDelta(NewRanges(ranges, "0000000101", "0000000003", 300 + 2 * i, 1))});
      if (a.Status() != "ok") break;
      ++acknowledged;
    }
    // Set on failure too, so that the wait for twenty saves below ends even if they are not
    // reached.
    done = true;
  });
  while (acknowledged < 20 && !done) std::this_thread::yield();
  // Read before the backup starts, so every save counted here was already answered. Saves answered
  // later may or may not be in the copy, and the test claims nothing about them.
  const int before = acknowledged;
  const std::string backup = (dir_ / (std::string("backup-") + GetParam())).string();
  const Outcome taken = Program({"backup", "--db", url_, backup});
  stop = true;
  // The join comes before any ASSERT: a failed one returns from the test, and destroying a thread
  // that is still joinable ends the process.
  saver.join();
  ASSERT_GE(before, 20) << "the saves failed before the backup";
  ASSERT_EQ(taken.Status, 0) << taken.Output;
  EXPECT_TRUE(Contains(taken.Output, std::string(GetParam()) == "sqlite" ? "integrity ok, schema version 2"
                                                                         : "pg_dump custom format"))
      << taken.Output;
  EXPECT_EQ(Program({"backup", "--db", url_, backup}).Status, 1) << "overwrote a backup";

  const std::string target = NewDatabase();
  const Outcome restored = Program({"restore", "--db", target, backup});
  ASSERT_EQ(restored.Status, 0) << restored.Output;
  EXPECT_TRUE(Contains(restored.Output, "schema version 2")) << restored.Output;
  // With before at 20 this looks for 300 to 338, one row each. The trail is compared with "at
  // least" because the copy may also hold saves made while the backup ran.
  for (int i = 0; i < before; ++i)
    ASSERT_EQ(Query(target, "SELECT CAST(COUNT(*) AS VARCHAR(10)) FROM PROPVAR_SUBGRUPO WHERE QTPAXINI = " +
                                std::to_string(300 + 2 * i)),
              "1")
        << "save " << i << " of " << before << " acknowledged before the backup";
  // Each acknowledged save left its trail row in the copy as well.
  EXPECT_GE(std::stoi(Query(target, "SELECT CAST(COUNT(*) AS VARCHAR(10)) FROM AUDITORIA")), before);
  if (std::string(GetParam()) == "sqlite") {
    EXPECT_EQ(Query(target, "PRAGMA integrity_check"), "ok");
  }
  // The server still has its database open: a restore over it is refused.
  const Outcome inUse = Program({"restore", "--db", url_, backup});
  EXPECT_EQ(inUse.Status, 1);
  EXPECT_TRUE(Contains(inUse.Output, "is in use")) << inUse.Output;
}

TEST_P(Lifecycle, TheAuditCommandPrintsTheTrailAsCsvNarrowedByItsFilters) {
  {
    // The block ends the server before the audit command reads the database.
    const std::unique_ptr<TestServer> server = ServeFixture();
    RpcTestClient client(server->Port());
    const DataPacket r = client.Call("GetPropVarSg", kRangesRead).Packet();
    ASSERT_EQ(client.Call("SetPropVarSg", {AsDelta(DeltaOf(r, {UpdateOf(r.Rows[0], With(r, r.Rows[0], "QTSUBGRUPO", 61.0))}))})
                  .Status(),
              "ok");
  }
  const Outcome all = Program({"audit", "--db", url_, "--csv", "--table", "PROPVAR_SUBGRUPO"});
  ASSERT_EQ(all.Status, 0) << all.Output;
  EXPECT_TRUE(Contains(all.Output, "DTAUDITORIA,NMPLANEJADOR,NMHOST,NMINSTANCIA,NMMETODO,NMTABELA,CHAVE,DSANTES,DSDEPOIS\n"))
      << all.Output;
  // The fields follow the header's order, so the three "desconhecido" are planner, host and
  // instance. The key joins service, subgroup and QTPAXINI with slashes. The JSON sits in a quoted
  // CSV field, hence its doubled quotes, and the match stops after its third member.
  EXPECT_TRUE(Contains(all.Output, ",desconhecido,desconhecido,desconhecido,SetPropVarSg,PROPVAR_SUBGRUPO,"
                                   "0000000101/0000000003/0,"
                                   R"("{""CDSERVICO"":""0000000101"",""CDSUBGRUPO"":""0000000003"",""QTPAXINI"":0.0,)"))
      << all.Output;
  // A filter that matches nothing is still a success, unlike the malformed day below, which exits
  // with 1.
  const Outcome none = Program({"audit", "--db", url_, "--planner", "maria"});
  ASSERT_EQ(none.Status, 0);
  EXPECT_TRUE(Contains(none.Output, "0 changes")) << none.Output;
  const Outcome bad = Program({"audit", "--db", url_, "--from", "02/01/2027"});
  EXPECT_EQ(bad.Status, 1);
  EXPECT_TRUE(Contains(bad.Output, "--from \"02/01/2027\" is not a day YYYY-MM-DD")) << bad.Output;
}

MAC_ON_EVERY_BACKEND(Lifecycle);

// Makes a file read-only for this process: its mode, or for root (whom modes do not stop) the
// immutable attribute. False when neither can be set here.
bool SetReadOnly(const std::string& path, bool readOnly) {
  if (::geteuid() != 0) return ::chmod(path.c_str(), readOnly ? 0444 : 0644) == 0;
  // Opened for reading because an immutable file cannot be opened for writing, even by root, and
  // the attribute must also be cleared through this call.
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first and one bit is changed, so the file's other attributes stay.
  // If the read fails, done is false and the write is skipped, so the zero in flags is not stored.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

TEST(ReadOnlyDatabase, SavesAreRefusedClearlyAndWorkAgainOnceTheFileIsWritableWithoutARestart) {
  const fs::path dir = FreshDirectory();
  const std::string path = (dir / "app.db").string();
  ASSERT_EQ(Program({"init-db", "--db", "sqlite:" + path, "--demo"}).Status, 0);
  // Comes after init-db, which has to write the file.
  if (!SetReadOnly(path, true)) GTEST_SKIP() << "cannot make a file read-only here";
  {
    TestServerOptions options;
    options.DatabaseUrl = "sqlite:" + path;
    // The fixture is empty: the rows are the ones --demo loaded before the file became read-only.
    TestServer server({}, options);
    EXPECT_TRUE(server.Database().ReadOnly());
    RpcTestClient client(server.Port());
    const std::vector<Variant> read{"0000000101", "0000000003"};
    const DataPacket ranges = client.Call("GetPropVarSg", read).Packet();
    ASSERT_FALSE(ranges.Rows.empty()) << "reads are served";
    // Reads the ranges afresh for each save, so the delta's old values match what is stored, and
    // adds 1 to the present quantity so that there is a real change to write.
    const auto save = [&] {
      const DataPacket now = client.Call("GetPropVarSg", read).Packet();
      return client.Call("SetPropVarSg", {AsDelta(DeltaOf(now, {UpdateOf(now.Rows[0], With(now, now.Rows[0], "QTSUBGRUPO",
                                                                                              now.Rows[0][4].AsFloat() + 1))}))});
    };
    const RpcAnswer refused = save();
    EXPECT_EQ(refused.Status(), "error") << refused.Raw;
    EXPECT_EQ(refused.Message(),
              "O banco de dados do servidor de aplicação está somente para leitura: as gravações estão "
              "suspensas e nada foi gravado. Avise o suporte.");
    // Done while the same server runs, which is the point of the test. It also lets remove_all
    // delete the file at the end, as an immutable one cannot be removed.
    ASSERT_TRUE(SetReadOnly(path, false));
    const RpcAnswer saved = save();
    EXPECT_EQ(saved.Status(), "ok") << saved.Raw;
    // Checked after the successful save, not before it: the test does not say when between the two
    // the server notices that the file is writable.
    EXPECT_FALSE(server.Database().ReadOnly());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mac::testing
