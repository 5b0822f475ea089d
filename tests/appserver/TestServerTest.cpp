// The test server that the screen tests use: what it records and the faults it injects.
#include <gtest/gtest.h>

#include "tests/support/CheckListFixture.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/support/TestServer.h"

namespace mac::testing {
namespace {

// Runs a real test server and a client against it, and checks what the screen tests lean on:
// understood calls are recorded in order until cleared, an injected fault takes the place of a
// method's answer until it is cleared or its count is used up, and a stopped server comes back on
// its port with its data. Each test gets a fresh server loaded with the check list fixture, so
// faults and records do not leak between tests.
class TestServerSupport : public ::testing::Test {
protected:
  TestServer server_{kCheckListFixture};
  // Declared after server_ because members are initialised in declaration order and this one needs
  // the port.
  RpcTestClient client_{server_.Port()};
};

TEST_F(TestServerSupport, RecordsEachCallWithItsArgumentsUntilCleared) {
  client_.Call("GetCompanhia", {"0001", Day(10), "T"});
  client_.Call("GetVdPax", {"0000000101", "0000000003", "12"});
  client_.Post("{broken");
  client_.Call("NoSuchMethod", {});
  const auto calls = server_.Calls();
  // Four requests were sent; the broken body and the unknown method leave no record. An ASSERT,
  // since the next lines index the list.
  ASSERT_EQ(calls.size(), 2u) << "only understood calls are recorded";
  EXPECT_EQ(calls[0].Method, "GetCompanhia");
  EXPECT_EQ(calls[0].Params, (std::vector<Variant>{"0001", Day(10), "T"}));
  EXPECT_EQ(server_.CallsOf("GetVdPax").size(), 1u);
  EXPECT_TRUE(server_.CallsOf("GetServico").empty());
  server_.ClearCalls();
  EXPECT_TRUE(server_.Calls().empty());
}

TEST_F(TestServerSupport, InjectedFaultsAnswerInsteadOfTheMethod) {
  server_.InjectFault("GetCompanhia", TestServer::Fault::Raise, "Falha simulada");
  server_.InjectFault("GetPesqVoo", TestServer::Fault::StatusError, "Vôo bloqueado");
  server_.InjectFault("GetPesqTrecho", TestServer::Fault::Drop);

  const RpcAnswer raised = client_.Call("GetCompanhia", {"0001", Day(10), "T"});
  EXPECT_EQ(raised.ErrorCode(), -32000);
  EXPECT_EQ(raised.ErrorMessage(), "Falha simulada");
  const RpcAnswer status = client_.Call("GetPesqVoo", {"0001", "AZL", "T", Day(10)});
  EXPECT_EQ(status.Status(), "error");
  EXPECT_EQ(status.Message(), "Vôo bloqueado");
  const RpcAnswer dropped = client_.Call("GetPesqTrecho", {"0001", "AZL", "4512", Day(10), "T"});
  // The client reports a connection that ended without an answer as Http 0.
  EXPECT_EQ(dropped.Http, 0) << "no answer: " << dropped.Raw;

  // Faults stay until cleared; other methods are served as usual meanwhile.
  EXPECT_EQ(client_.Call("GetCompanhia", {"0001", Day(10), "T"}).ErrorCode(), -32000);
  EXPECT_EQ(client_.Call("GetServico", {"0001", "AZL", "4510", "0001", Day(10)}).Status(), "ok");
  server_.ClearFaults();
  EXPECT_EQ(client_.Call("GetCompanhia", {"0001", Day(10), "T"}).Status(), "ok");
  EXPECT_EQ(client_.Call("GetPesqTrecho", {"0001", "AZL", "4512", Day(10), "T"}).Status(), "ok");
}

TEST_F(TestServerSupport, ACountedFaultIsUsedUpAndAFaultedApplyWritesNothing) {
  const std::vector<Variant> read{"0001", "0010", "4510", "0001", "0001", "0000000101", "10/03/2026"};
  const DataPacket before = client_.Call("GetSubGrupo", read).Packet();
  // A copy, so before.Rows[1] stays intact as the update's old row.
  PacketRow changed = before.Rows[1];
  changed[before.FieldIndex("CONFIGSUBGRUPO")] = Variant(7.0);
  const Variant delta(std::make_shared<const DeltaPacket>(
      DeltaPacket{before.Fields, {{ChangeOp::Update, before.Rows[1], changed}}}));

  // The final 1 limits the fault to one call: the first SetSubGrupo is dropped and the second,
  // with the same delta, reaches the method.
  server_.InjectFault("SetSubGrupo", TestServer::Fault::Drop, {}, 1);
  EXPECT_EQ(client_.Call("SetSubGrupo", {delta}).Http, 0);
  EXPECT_EQ(client_.Call("GetSubGrupo", read).Packet(), before);
  EXPECT_EQ(client_.Call("SetSubGrupo", {delta}).Status(), "ok");
  EXPECT_EQ(client_.Call("GetSubGrupo", read).Packet().Rows[1], changed);
}

TEST_F(TestServerSupport, StopClosesThePortAndRestartServesTheSameDatabaseAgain) {
  const int port = server_.Port();
  ASSERT_EQ(client_.Call("GetCompanhia", {"0001", Day(10), "T"}).Status(), "ok");
  server_.Stop();  // with the client's connection still open
  EXPECT_EQ(client_.Call("GetCompanhia", {"0001", Day(10), "T"}).Http, 0);
  RpcTestClient down(port);
  EXPECT_EQ(down.Call("GetCompanhia", {"0001", Day(10), "T"}).Http, 0);
  server_.Restart();
  EXPECT_EQ(server_.Port(), port);
  // A new client, so the check does not depend on the old connection.
  RpcTestClient up(port);
  EXPECT_EQ(TextColumn(up.Call("GetCompanhia", {"0001", Day(10), "T"}).Packet(), "SGCIA"),
            (std::vector<std::string>{"AZL", "TPB"}));
}

}  // namespace
}  // namespace mac::testing
