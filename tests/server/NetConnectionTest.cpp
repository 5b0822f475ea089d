/*
 * Runs a client connection against a live test server and checks when it opens, which failures
 * raise EServerError and whether it works again afterwards. Most tests go through one fixed remote
 * call whose result carries a status with data or a message. Before it they stop the server or
 * inject a fault, and one test reads the arguments back from the server's record of calls. The
 * connects counter tells a fresh opening from a connection that recovered without one. The timeout
 * test stands apart from the fixture and sets and resets the host context itself.
 */
#include "host/NetConnection.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"
#include "platform/text/Convert.h"
#include "tests/server/ServerFixture.h"

namespace mac::testing {
namespace {

class NetConnectionTest : public ServerTest, public ::testing::Test {
protected:
  using ServerTest::ServerTest;
  // Also called after Stop(), so it relies on the stopped server still giving the port the client
  // tried.
  std::string Address() const { return "127.0.0.1:" + std::to_string(server.Port()); }
  // Does not open the connection first: a call on a closed one opens it, which several tests rely
  // on.
  Variant Airlines() {
    return net.AppServer().Call(rdm::GetCompanhia, {"0001", EncodeDate(2026, 3, 10), "T"});
  }
};

TEST_F(NetConnectionTest, ConnectingFiresBeforeConnectFirstAndReachesTheModule) {
  // The port before opening is not the test server's, so reaching the module shows that
  // BeforeConnect ran before the port was used.
  EXPECT_EQ(net.Port(), 8211);
  net.SetConnected(true);
  EXPECT_TRUE(net.Connected());
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(net.Port(), server.Port());  // set by BeforeConnect from the host context
  net.SetConnected(true);  // already open: nothing happens
  EXPECT_EQ(connects, 1);
  const Variant result = Airlines();
  EXPECT_EQ(result["status"].AsString(), "ok");
  EXPECT_EQ(result["data"].AsPacket().Rows.size(), 2u);  // AZL and TPB
  net.SetConnected(false);
  EXPECT_FALSE(net.Connected());
}

TEST_F(NetConnectionTest, AServerThatIsDownFailsTheConnectionNamingIt) {
  server.Stop();
  try {
    net.SetConnected(true);
    FAIL() << "connected";
  } catch (const EServerError& e) {
    EXPECT_NE(std::string(e.what()).find(Address()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(net.Connected());
  // Once the server is back, the next call opens the connection by itself.
  server.Restart();
  EXPECT_EQ(Airlines()["status"].AsString(), "ok");
  EXPECT_TRUE(net.Connected());
  // The failed attempt counts too, since BeforeConnect had already run for it: 1 for that one and
  // 1 for the reopening call.
  EXPECT_EQ(connects, 2);
}

TEST_F(NetConnectionTest, AModuleTheServerDoesNotHostFailsTheConnection) {
  net.SetServerName("Mac09999.rdmOutro");
  EXPECT_THROW(net.SetConnected(true), EServerError);
  EXPECT_FALSE(net.Connected());
}

TEST_F(NetConnectionTest, AConnectionLostBetweenCallsFailsOnceThenWorksAgain) {
  net.SetConnected(true);
  ASSERT_EQ(Airlines()["status"].AsString(), "ok");
  server.Stop();
  try {
    Airlines();
    FAIL() << "answered";
  } catch (const EServerError& e) {
    EXPECT_NE(std::string(e.what()).find(Address()), std::string::npos) << e.what();
  }
  server.Restart();
  EXPECT_EQ(Airlines()["status"].AsString(), "ok");
  EXPECT_EQ(connects, 1);  // the same connection, not reopened by the screen
}

TEST_F(NetConnectionTest, ADroppedCallRaisesAndTheNextCallIsAnswered) {
  // The last argument limits the fault to one call, so the second goes through. The tests that
  // leave it out keep the fault for later calls as well.
  server.InjectFault(rdm::GetCompanhia, TestServer::Fault::Drop, {}, 1);
  EXPECT_THROW(Airlines(), EServerError);
  EXPECT_EQ(Airlines()["status"].AsString(), "ok");
}

TEST_F(NetConnectionTest, ThrowExceptionDecidesWhereAReportedFailureRaises) {
  server.InjectFault(rdm::GetCompanhia, TestServer::Fault::StatusError, "Falha simulada");
  // Off, as the module sets it: the result comes back for the caller to check.
  const Variant result = Airlines();
  EXPECT_EQ(result["status"].AsString(), "error");
  EXPECT_EQ(result["message"].AsString(), "Falha simulada");
  net.SetThrowException(true);
  try {
    Airlines();
    FAIL() << "no exception";
  } catch (const EServerError& e) {
    EXPECT_STREQ(e.what(), "Falha simulada");
  }
}

TEST_F(NetConnectionTest, AMethodThatRaisesIsAServerErrorWithItsMessage) {
  // ThrowException is still off here: a method that raises becomes an exception anyway, unlike a
  // reported error status.
  server.InjectFault(rdm::GetCompanhia, TestServer::Fault::Raise, "Método falhou");
  try {
    Airlines();
    FAIL() << "no exception";
  } catch (const EServerError& e) {
    EXPECT_NE(std::string(e.what()).find("Método falhou"), std::string::npos) << e.what();
  }
}

TEST_F(NetConnectionTest, ArgumentsTravelInOrderWithTheirTypes) {
  Airlines();
  const auto calls = server.CallsOf(rdm::GetCompanhia);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].Params.size(), 3u);
  EXPECT_EQ(calls[0].Params[0], Variant("0001"));
  EXPECT_EQ(calls[0].Params[1].Type(), VarType::DateTime);
  EXPECT_EQ(calls[0].Params[1].AsDateTime(), EncodeDate(2026, 3, 10));
  EXPECT_EQ(calls[0].Params[2], Variant("T"));
}

class TokenConnectionTest : public ServerTest, public ::testing::Test {
protected:
  TokenConnectionTest() : ServerTest(TestServerOptions{.Token = "segredo-de-teste"}) {}
};

TEST_F(TokenConnectionTest, TheHostContextsTokenGoesWithTheCalls) {
  EXPECT_NO_THROW(net.SetConnected(true));
  // Closed first because connecting an open connection does nothing. The copied context differs in
  // the token alone, so the refusal can come from nothing else.
  net.SetConnected(false);
  HostContext wrong = CurrentHostContext();
  wrong.server_token = "outro";
  SetHostContext(wrong);
  EXPECT_THROW(net.SetConnected(true), EServerError);
  EXPECT_FALSE(net.Connected());
}

// A loopback port that takes connections (into the listen backlog) and never answers.
class SilentListener {
public:
  // The port stays zero from the initializer, so the system picks a free one and getsockname reads
  // it back. The listen backlog completes connections without any accept.
  SilentListener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
      throw std::runtime_error("no loopback listener");
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() { close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int Port() const { return port_; }

private:
  int fd_;
  int port_ = 0;
};

TEST(NetConnectionTimeout, AServerThatNeverAnswersFailsAfterTheHostsCallTimeout) {
  SilentListener silent;
  HostContext context;
  context.server_port = silent.Port();
  context.call_timeout = std::chrono::seconds(1);
  SetHostContext(context);
  TNetConnection net{nullptr};
  net.SetServerName(rdm::kServerName);
  net.SetHost("127.0.0.1");
  net.SetPort(silent.Port());
  // The TCP connection succeeds, but opening also waits for an answer, so the one-second limit
  // ends it here and not at a later call.
  EXPECT_THROW(net.SetConnected(true), EServerError);
  EXPECT_FALSE(net.Connected());
  SetHostContext({});
}

}  // namespace
}  // namespace mac::testing
