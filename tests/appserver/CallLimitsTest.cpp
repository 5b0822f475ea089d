// What a call may cost the server: answers and deltas past their caps are refused with a
// message, a call past its deadline stores nothing, and a failure leaves its session fit for
// the next call.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "appserver/CallLimits.h"
#include "tests/appserver/Backends.h"
#include "tests/appserver/Deltas.h"
#include "tests/support/MetricChanges.h"

namespace mac::testing {
namespace {

using std::chrono::milliseconds;

class CappedAnswers : public BackendTest {
protected:
  void Configure(TestServerOptions& o) override {
    o.Threads = 1;  // every call on the same pooled session
    o.Limits.MaxAnswerRows = 4;
    o.Limits.MaxDeltaChanges = 3;
  }
};
MAC_ON_EVERY_BACKEND(CappedAnswers);

class ByteCappedAnswers : public BackendTest {
protected:
  void Configure(TestServerOptions& o) override { o.Limits.MaxAnswerBytes = 500; }
};
MAC_ON_EVERY_BACKEND(ByteCappedAnswers);

TEST_P(ByteCappedAnswers, AnAnswerPastTheByteCapIsRefused) {
  // Five subgroups of some two hundred bytes each; three ranges of under a hundred.
  const RpcAnswer a = client_->Call("GetSubGrupo", kSubGrupoRead);
  EXPECT_EQ(a.Message(),
            "A consulta retornaria mais de 500 bytes, o limite do servidor. Restrinja a pesquisa.")
      << a.Raw;
  EXPECT_EQ(client_->Call("GetPropVarSg", kRangesRead).Status(), "ok");
}

TEST_P(CappedAnswers, AnAnswerPastTheCapIsRefusedAndTheSessionServesTheNextCall) {
  // Five subgroups against a cap of four rows: the read stops halfway through its statement.
  const RpcAnswer big = client_->Call("GetSubGrupo", kSubGrupoRead);
  ASSERT_FALSE(big.HasError()) << big.Raw;
  EXPECT_EQ(big.Status(), "error");
  EXPECT_EQ(big.Message(),
            "A consulta retornaria mais de 4 linhas, o limite do servidor. Restrinja a pesquisa.");

  const RpcAnswer ranges = client_->Call("GetPropVarSg", kRangesRead);
  ASSERT_EQ(ranges.Status(), "ok") << ranges.Raw;
  const DataPacket& before = ranges.Packet();
  EXPECT_EQ(before.Rows.size(), 3u);
  const RpcAnswer saved = client_->Call(
      "SetPropVarSg", {AsDelta(DeltaOf(before, {UpdateOf(before.Rows[0], With(before, before.Rows[0], "QTSUBGRUPO", 61.0))}))});
  EXPECT_EQ(saved.Status(), "ok") << saved.Raw;
  EXPECT_EQ(client_->Get("/ready").Http, 200);
}

TEST_P(CappedAnswers, ADeltaPastTheChangeCapIsRefusedWhole) {
  const DataPacket before = client_->Call("GetPropVarSg", kRangesRead).Packet();
  const RpcAnswer refused =
      client_->Call("SetPropVarSg", {AsDelta(NewRanges(before, "0000000101", "0000000003", 300, 4))});
  EXPECT_EQ(refused.Message(),
            "O pacote de alterações tem 4 alterações; o limite do servidor é 3 por gravação.");
  EXPECT_EQ(client_->Call("GetPropVarSg", kRangesRead).Packet(), before);
  EXPECT_EQ(client_->Call("SetPropVarSg", {AsDelta(NewRanges(before, "0000000101", "0000000003", 300, 3))})
                .Status(),
            "ok");
}

// A writer from outside the server (another program on the same database) holds the ranges'
// table past the calls' deadline.
class OutsideWriter : public BackendTest {
protected:
  void Configure(TestServerOptions& o) override {
    o.Threads = 2;
    o.CallTimeout = milliseconds(400);
  }
  void Hold() {
    outside_ = std::make_unique<appserver::Database>(appserver::ParseDatabaseAddress(url_), 1);
    soci::session& s = outside_->Pool().at(0);
    if (OnSqlite()) {
      s << "BEGIN IMMEDIATE";
    } else {
      s << "BEGIN";
      s << "LOCK TABLE PROPVAR_SUBGRUPO IN EXCLUSIVE MODE";
    }
    s << "INSERT INTO PROPVAR_SUBGRUPO VALUES ('0000000101', '0000000003', 900, 901, 1)";
  }
  void Release() { outside_->Pool().at(0) << "ROLLBACK"; }
  RpcAnswer AddRange(double ini) {
    return client_->Call("SetPropVarSg", {AsDelta(NewRanges(Ranges(), "0000000101", "0000000003", ini, 1))});
  }
  DataPacket Ranges() { return client_->Call("GetPropVarSg", kRangesRead).Packet(); }

  std::unique_ptr<appserver::Database> outside_;
};
MAC_ON_EVERY_BACKEND(OutsideWriter);

TEST_P(OutsideWriter, ASaveWaitsUntilItsDeadlineAndThenEveryCallWorksAtOnce) {
  const DataPacket before = Ranges();
  Hold();
  const RpcAnswer waited = AddRange(300);
  ASSERT_FALSE(waited.HasError()) << waited.Raw;
  EXPECT_EQ(waited.Status(), "error") << waited.Raw;
  EXPECT_EQ(waited.Message(), appserver::kWriteDeadlineMessage);
  EXPECT_EQ(Ranges(), before) << "reads go on beside the writer";
  Release();
  // Each pooled session in turn: none kept anything of the failed save.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const RpcAnswer saved = AddRange(400 + 10 * i);
    EXPECT_EQ(saved.Status(), "ok") << saved.Raw;
    EXPECT_EQ(client_->Call("GetSubGrupo", kSubGrupoRead).Status(), "ok");
  }
  EXPECT_EQ(Ranges().Rows.size(), before.Rows.size() + 4);
  EXPECT_EQ(client_->Get("/ready").Http, 200);
}

// The same writer from outside, held while saves of the server's own wait long enough to be seen.
// SQLite only: PostgreSQL's writers wait for its locks, in no queue of the server's.
class SavesBehindAnOutsideWriter : public OutsideWriter {
protected:
  void Configure(TestServerOptions& o) override {
    OutsideWriter::Configure(o);
    o.CallTimeout = milliseconds(30'000);
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, SavesBehindAnOutsideWriter, ::testing::Values("sqlite"), BackendName);

TEST_P(SavesBehindAnOutsideWriter, ReadinessFailsWhileEveryWorkerHoldsASaveAndReturnsOnceTheyAreStored) {
  const DataPacket before = Ranges();
  Hold();
  // As many saves as the server has workers (two): one waits for the lock, the other its turn.
  std::vector<RpcAnswer> saved(2);
  std::vector<std::thread> savers;
  for (std::size_t i = 0; i < saved.size(); ++i)
    savers.emplace_back([&, i] {
      RpcTestClient client(server_->Port());
      saved[i] = client.Call("SetPropVarSg",
                             {AsDelta(NewRanges(before, "0000000101", "0000000003", 300 + 10.0 * i, 1))});
    });
  RpcAnswer unready = client_->Get("/ready");
  for (int i = 0; i < 1000 && unready.Http != 503; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    unready = client_->Get("/ready");
  }
  EXPECT_EQ(unready.Http, 503);
  EXPECT_EQ(unready.Raw, R"({"status":"not ready","failed":["writer queue full"]})");
  EXPECT_EQ(client_->Get("/health").Http, 200);
  Release();
  for (std::thread& t : savers) t.join();
  for (const RpcAnswer& a : saved) EXPECT_EQ(a.Status(), "ok") << a.Raw;
  EXPECT_EQ(client_->Get("/ready").Raw, R"({"status":"ready","failed":[]})");
}

TEST_P(OutsideWriter, ASavePastItsDeadlineIsCountedAsAnExpiryNotADatabaseError) {
  const std::string before = client_->Get("/metrics").Raw;
  Hold();
  EXPECT_EQ(AddRange(300).Message(), appserver::kWriteDeadlineMessage);
  Release();
  ExpectMetricChanges(before, client_->Get("/metrics").Raw,
                      {
                          {R"(mac_appserver_deadline_expired_total{method="SetPropVarSg"})", 1},
                          {R"(mac_appserver_database_errors_total{method="SetPropVarSg"})", 0},
                          {R"(mac_appserver_calls_total{method="SetPropVarSg",outcome="error"})", 1},
                          {R"(mac_appserver_deadline_expired_total{method="GetPropVarSg"})", 0},
                      });
}

// Saves behind the outside writer queue for their turn in the server (SQLite: one writes at a
// time); their deadline lets them wait it out.
class QueuedWriters : public OutsideWriter {
protected:
  void Configure(TestServerOptions& o) override {
    o.Threads = 4;
    o.CallTimeout = std::chrono::seconds(60);
  }
  double QueueDepth() {
    return MetricSample(client_->Get("/metrics").Raw, "mac_appserver_writer_queue_depth");
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, QueuedWriters, ::testing::Values("sqlite"), BackendName);

TEST_P(QueuedWriters, TheSavesWaitingForTheirTurnAreTheQueuesDepth) {
  EXPECT_EQ(QueueDepth(), 0);
  const DataPacket before = Ranges();
  Hold();
  // One save has the turn and waits for the outside writer's lock; the other two queue behind it.
  std::vector<std::thread> savers;
  std::vector<std::string> statuses(3);
  for (int i = 0; i < 3; ++i)
    savers.emplace_back([&, i] {
      RpcTestClient client(server_->Port());
      statuses[i] = client.Call("SetPropVarSg", {AsDelta(NewRanges(before, "0000000101", "0000000003", 300 + 10 * i, 1))})
                        .Status();
    });
  double depth = QueueDepth();
  for (int i = 0; i < 1000 && depth != 2; ++i) {
    std::this_thread::sleep_for(milliseconds(10));
    depth = QueueDepth();
  }
  EXPECT_EQ(depth, 2);
  Release();
  for (std::thread& t : savers) t.join();
  EXPECT_EQ(statuses, (std::vector<std::string>{"ok", "ok", "ok"}));
  EXPECT_EQ(QueueDepth(), 0);
}

// An apply that runs past its deadline: rolled back whole, the session fit for the next call.
class ShortDeadline : public BackendTest {
protected:
  void Configure(TestServerOptions& o) override {
    o.Threads = 1;
    o.CallTimeout = milliseconds(300);
  }
};
MAC_ON_EVERY_BACKEND(ShortDeadline);

TEST_P(ShortDeadline, AnApplyPastItsDeadlineStoresNothing) {
  const DataPacket before = client_->Call("GetPropVarSg", kRangesRead).Packet();
  // The first change is written; the second runs until the deadline stops it.
  DeltaPacket d = NewRanges(before, "0000000101", "0000000003", 1000, 1);
  std::unique_ptr<appserver::Database> outside;
  if (OnSqlite()) {
    // Storing the range from 5000 on never ends.
    server_->Execute(
        "CREATE TRIGGER ENDLESS AFTER INSERT ON PROPVAR_SUBGRUPO WHEN NEW.QTPAXINI = 5000 BEGIN "
        "SELECT COUNT(*) FROM (WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N) "
        "SELECT I FROM N); END;");
    d.Changes.push_back(NewRanges(before, "0000000101", "0000000003", 5000, 1).Changes[0]);
  } else {
    // The range's row is held by another transaction until after the deadline.
    outside = std::make_unique<appserver::Database>(appserver::ParseDatabaseAddress(url_), 1);
    soci::session& s = outside->Pool().at(0);
    s << "BEGIN";
    s << "SELECT QTPAXINI FROM PROPVAR_SUBGRUPO WHERE QTPAXINI = 150 FOR UPDATE";
    d.Changes.push_back(UpdateOf(before.Rows[2], With(before, before.Rows[2], "QTSUBGRUPO", 1.0)));
  }
  const RpcAnswer a = client_->Call("SetPropVarSg", {AsDelta(std::move(d))});
  EXPECT_EQ(a.Message(), appserver::kWriteDeadlineMessage) << a.Raw;
  if (outside) outside->Pool().at(0) << "ROLLBACK";
  EXPECT_EQ(client_->Call("GetPropVarSg", kRangesRead).Packet(), before);
  const RpcAnswer small =
      client_->Call("SetPropVarSg", {AsDelta(NewRanges(before, "0000000101", "0000000003", 300, 1))});
  EXPECT_EQ(small.Status(), "ok") << small.Raw;
}

class Savers : public BackendTest {
protected:
  void Configure(TestServerOptions& o) override { o.Threads = 32; }
  // Each delta saved by a client of its own, all sent at once.
  std::vector<RpcAnswer> SaveAtOnce(const std::vector<Variant>& deltas) {
    std::vector<RpcAnswer> answers(deltas.size());
    std::vector<std::thread> threads;
    std::atomic<std::size_t> ready{0};
    for (std::size_t i = 0; i < deltas.size(); ++i)
      threads.emplace_back([&, i] {
        RpcTestClient client(server_->Port());
        ++ready;
        while (ready < deltas.size()) std::this_thread::yield();
        answers[i] = client.Call("SetPropVarSg", {deltas[i]});
      });
    for (std::thread& t : threads) t.join();
    return answers;
  }
};
MAC_ON_EVERY_BACKEND(Savers);

TEST_P(Savers, ThirtyTwoAtOnceAllSucceed) {
  constexpr int kSavers = 32;
  const DataPacket before = client_->Call("GetPropVarSg", kRangesRead).Packet();
  std::vector<Variant> deltas;
  // Fifty ranges each, so that the saves overlap in time.
  for (int i = 0; i < kSavers; ++i)
    deltas.push_back(AsDelta(NewRanges(before, "0000000101", "0000000003", 1000 + 1000 * i, 50)));
  const std::vector<RpcAnswer> answers = SaveAtOnce(deltas);
  for (int i = 0; i < kSavers; ++i) EXPECT_EQ(answers[i].Status(), "ok") << i << ": " << answers[i].Raw;
  EXPECT_EQ(client_->Call("GetPropVarSg", kRangesRead).Packet().Rows.size(), before.Rows.size() + 50 * kSavers);
}

// Ranges that all overlap one another, saved at once: the rule holds across the saves, so one
// is stored and every other is refused.
TEST_P(Savers, OfRangesOverlappingEachOtherAtOnceOnlyOneIsStored) {
  constexpr int kSavers = 16;
  const DataPacket before = client_->Call("GetPropVarSg", kRangesRead).Packet();
  std::vector<Variant> deltas;
  for (int i = 0; i < kSavers; ++i) {
    // The shared range first, then fifty of its own, so that each save is still open while
    // the others check theirs.
    DeltaPacket d = NewRanges(before, "0000000101", "0000000003", 5000 + i, 1, 20.0);
    for (DeltaChange& c : NewRanges(before, "0000000101", "0000000003", 10000 + 1000 * i, 50).Changes)
      d.Changes.push_back(std::move(c));
    deltas.push_back(AsDelta(std::move(d)));
  }
  int stored = 0;
  for (const RpcAnswer& a : SaveAtOnce(deltas)) {
    if (a.Status() == "ok") ++stored;
    else EXPECT_NE(a.Raw.find("intervalo de passageiros informado"), std::string::npos) << a.Raw;
  }
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(client_->Call("GetPropVarSg", kRangesRead).Packet().Rows.size(), before.Rows.size() + 51);
}

// A table the calls read dropped under the running server.
class TableDropped : public BackendTest {};
MAC_ON_EVERY_BACKEND(TableDropped);

TEST_P(TableDropped, ReadinessFailsWhileTheProcessStillAnswers) {
  EXPECT_EQ(client_->Get("/ready").Http, 200);
  server_->Execute("DROP TABLE PROPVAR_SUBGRUPO");
  const RpcAnswer unready = client_->Get("/ready");
  EXPECT_EQ(unready.Http, 503);
  EXPECT_EQ(unready.Raw, R"({"status":"not ready","failed":["database unreachable"]})");
  EXPECT_EQ(client_->Get("/health").Http, 200);
}

TEST_P(TableDropped, ACallTheDatabaseRefusesIsCountedAsADatabaseError) {
  const std::string before = client_->Get("/metrics").Raw;
  server_->Execute("DROP TABLE PROPVAR_SUBGRUPO");
  const RpcAnswer refused = client_->Call("GetPropVarSg", kRangesRead);
  EXPECT_NE(refused.Raw.find("Falha no banco de dados"), std::string::npos) << refused.Raw;
  ExpectMetricChanges(before, client_->Get("/metrics").Raw,
                      {
                          {R"(mac_appserver_database_errors_total{method="GetPropVarSg"})", 1},
                          {R"(mac_appserver_deadline_expired_total{method="GetPropVarSg"})", 0},
                          {R"(mac_appserver_calls_total{method="GetPropVarSg",outcome="rpc_error"})", 1},
                          {R"(mac_appserver_database_errors_total{method="GetSubGrupo"})", 0},
                      });
}

}  // namespace
}  // namespace mac::testing
