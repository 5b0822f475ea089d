/*
 * Runs the RPC client against real loopback servers in the same process and checks what it
 * returns, which message each failure raises and how many TCP connections it uses. Most tests
 * start a FakeAppServer on a free port, point a client with short timeouts at it and compare full
 * error texts through ServerErrorOf. The server records each request's body and client port, and
 * the connection tests read reuse and reconnection from those ports. A call needs no Connect
 * before it: the client opens the connection itself when it has none.
 */
#include "platform/rpc/RpcClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <set>
#include <thread>

#include "DroppingServer.h"
#include "FakeAppServer.h"
#include "platform/data/Packet.h"
#include "platform/text/Convert.h"

namespace mac {
namespace {

using testing::DroppingServer;
using testing::FakeAppServer;
using testing::kModule;

// Only the 500 ms value is below the second that Slow waits, which makes a call to Slow time out
// while the other methods have time to answer.
constexpr RpcTimeouts kQuick{std::chrono::milliseconds(1000), std::chrono::milliseconds(500),
                             std::chrono::milliseconds(1000)};

// The form in which the expected error messages name a server.
std::string Endpoint(int port) { return "127.0.0.1:" + std::to_string(port); }

// Whether the server has closed its end of the client's connection from local port Client to
// port Server (the client's socket waits in CLOSE_WAIT), waiting at most 20 s for it.
bool ServerClosed(int client, int server) {
  // A steady clock keeps the limit at 20 s even if the system time is changed meanwhile.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char wanted[32];
  // The kernel's table writes ports as four upper-case hexadecimal digits, and state 08 is
  // CLOSE_WAIT. Client port 40000 and server port 8080 give ":9C40 :1F90 08". On loopback both
  // ends of a connection have a row, and putting the client's port first selects the client's own
  // end.
  std::snprintf(wanted, sizeof wanted, ":%04X :%04X 08", client, server);
  while (std::chrono::steady_clock::now() < until) {
    // Opened again on each pass, since the table has to be read afresh to show a change of state.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
      // "  sl  local_address rem_address   st ...": addresses as ADDR:PORT in hexadecimal.
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const auto port = [](const std::string& address) { return address.substr(address.find(':')); };
      // The heading line has no colons and is skipped here. This must come before the calls to
      // port, because substr throws when find gave npos.
      if (local.find(':') == std::string::npos || remote.find(':') == std::string::npos) continue;
      if (port(local) + " " + port(remote) + " " + state == wanted) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Gives the message of the EServerError that f raises, or a marker text that matches no expected
// message when f raises nothing. An exception of another type passes through and fails the test.
std::string ServerErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EServerError& e) {
    return e.Message();
  }
  return "(no EServerError)";
}

// A loopback port nobody listens on (a server was there a moment ago).
int ClosedPort() {
  FakeAppServer gone;
  const int port = gone.Port();
  gone.Stop();
  return port;
}

// Each open connection of a client has its own local port, so the number of different ports tells
// how many connections the requests came over.
std::size_t DistinctPorts(const std::vector<int>& ports) {
  return std::set<int>(ports.begin(), ports.end()).size();
}

TEST(RpcClientConnect, AsksWhetherTheServerHostsTheModule) {
  FakeAppServer server;
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);
  // Constructing the client opens nothing; it is Connect that reaches the server and fills the
  // list of methods.
  EXPECT_FALSE(client.Connected());
  client.Connect();
  EXPECT_TRUE(client.Connected());
  EXPECT_EQ(client.Methods(), (std::vector<std::string>{"Echo", "Raise", "Slow"}));
  client.Disconnect();
  EXPECT_FALSE(client.Connected());
}

TEST(RpcClientConnect, FailuresSayWhatIsWrongAndWhere) {
  FakeAppServer server;
  const int closed = ClosedPort();

  // The server is up and answers, but hosts another module, so the message speaks of configuration
  // and not of an unavailable server. Connected must stay false although the server was reached.
  RpcClient otherModule("127.0.0.1", server.Port(), "Mac09999.rdmOutro", {}, kQuick);
  EXPECT_EQ(ServerErrorOf([&] { otherModule.Connect(); }),
            "O servidor de aplicação em " + Endpoint(server.Port()) +
                " não hospeda o módulo Mac09999.rdmOutro; confira o servidor e a porta na "
                "configuração do host");
  EXPECT_FALSE(otherModule.Connected());

  RpcClient nobody("127.0.0.1", closed, kModule, {}, kQuick);
  EXPECT_EQ(ServerErrorOf([&] { nobody.Connect(); }),
            "Servidor de aplicação indisponível em " + Endpoint(closed));
  // A call on a client that never connected tries the connection itself, and so fails with the
  // same message as Connect.
  EXPECT_EQ(ServerErrorOf([&] { nobody.Call("Echo", {Variant("x")}); }),
            "Servidor de aplicação indisponível em " + Endpoint(closed));
  EXPECT_FALSE(nobody.Connected());
}

TEST(RpcClientConnect, TheServersTokenIsRequired) {
  FakeAppServer::Options options;
  options.Token = "s3cr3t-token";
  FakeAppServer server(options);
  const std::string denied = "Acesso negado pelo servidor de aplicação em " +
                             Endpoint(server.Port()) +
                             ": a autorização (token) configurada não foi aceita; confira o "
                             "arquivo do token na configuração do host";

  // A missing token and a wrong one give the same message, from Connect and from a call made
  // without a successful Connect.
  for (const char* token : {"", "wrong-token"}) {
    RpcClient client("127.0.0.1", server.Port(), kModule, token, kQuick);
    EXPECT_EQ(ServerErrorOf([&] { client.Connect(); }), denied) << token;
    EXPECT_EQ(ServerErrorOf([&] { client.Call("Echo", {Variant("x")}); }), denied) << token;
  }
  RpcClient client("127.0.0.1", server.Port(), kModule, "s3cr3t-token", kQuick);
  client.Connect();
  EXPECT_EQ(client.Call("Echo", {Variant("x")}), Variant("x"));

  // A line break in the token would end its HTTP header and begin another, so the constructor
  // refuses such a token.
  EXPECT_THROW(RpcClient("127.0.0.1", server.Port(), kModule, "abc\r\nX-Evil: 1"),
               EInvalidOperation);
}

TEST(RpcClientCall, SendsEachKindOfParameterAndDecodesTheResult) {
  FakeAppServer server;
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);

  // The second row holds non-ASCII text, a null date and a negative fraction, values that a
  // careless encoding would change.
  auto packet = std::make_shared<DataPacket>();
  packet->Fields = {{"CDCIA", FieldType::String, 4}, {"DTVOO", FieldType::DateTime, 0},
                    {"QTSERVPREVPROD", FieldType::Float, 0}};
  packet->Rows = {{Variant("0001"), Variant(EncodeDate(2026, 12, 18)), Variant(120.0)},
                  {Variant("ção"), Variant(), Variant(-0.5)}};
  // The change carries the old row and the new one, which differ only in the second field, from
  // "1" to "4".
  auto delta = std::make_shared<DeltaPacket>();
  delta->Fields = {{"CDSUBGRUPO", FieldType::String, 10}, {"IDPROPSGPROD", FieldType::String, 1}};
  delta->Changes = {
      {ChangeOp::Update, {Variant("SG1"), Variant("1")}, {Variant("SG1"), Variant("4")}}};

  // One value of each kind: plain text, text with quotes, a date, a date with a time, null, a data
  // packet, a delta packet and an object with a null member.
  const std::vector<Variant> params = {
      Variant("0001"),
      Variant("O'Brien \"; DROP TABLE VOO;--"),
      Variant(EncodeDate(2026, 12, 18)),
      Variant(TDateTime(EncodeDate(2026, 12, 18).Value + EncodeTime(14, 30, 0).Value)),
      Variant(),
      Variant(std::shared_ptr<const DataPacket>(packet)),
      Variant(std::shared_ptr<const DeltaPacket>(delta)),
      Variant(VariantObject{{"status", Variant("ok")}, {"data", Variant()}}),
  };
  // Echo returns its parameter as it was sent, so equality shows that encoding and decoding undo
  // each other for that kind.
  for (const Variant& p : params) EXPECT_EQ(client.Call("Echo", {p}), p);

  // What travelled is the request text, with a fresh id per call.
  const std::vector<std::string> bodies = server.Bodies();
  // There is one body per call, so the indexes of both lists match below. The ids start at 1 for a
  // new client, which makes the body at index 0 the one with id 1.
  ASSERT_EQ(bodies.size(), params.size());
  for (std::size_t i = 0; i < params.size(); ++i)
    EXPECT_EQ(bodies[i], EncodeRpcRequest(static_cast<std::int64_t>(i + 1), "Echo", {params[i]}));
}

TEST(RpcClientCall, EachFailureRaisesAMessageNamingTheServer) {
  FakeAppServer server;
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);
  const std::string where = "servidor de aplicação em " + Endpoint(server.Port());
  // WrongId has to stay first: its message quotes the id of the call, which is 1 only for the
  // client's first call.
  const struct {
    const char* method;
    std::string message;
  } cases[] = {
      {"WrongId", "Resposta inválida do " + where +
                      " (método WrongId): a resposta não corresponde à chamada 1"},
      {"Raise", "Erro informado pelo " + where +
                    " (método Raise): Registro alterado ou excluído por outro usuário."},
      {"GetNada", "Erro informado pelo " + where +
                      " (método GetNada): Método desconhecido: GetNada (código -32601)"},
      {"Status500",
       "Erro interno no " + where + " (HTTP 500); tente de novo ou avise o suporte"},
      {"BadJson",
       "Erro informado pelo " + where + ": JSON malformado na posição 3 (código -32700)"},
      {"Slow", "A conexão com o " + where +
                   " foi interrompida ou o servidor não respondeu a tempo; tente de novo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ServerErrorOf([&] { client.Call(c.method, {Variant("x")}); }), c.message)
        << c.method;
    // The failure leaves the client usable.
    EXPECT_EQ(client.Call("Echo", {Variant(c.method)}), Variant(c.method)) << c.method;
  }
  // Only the start is compared, up to the method's name; the detail that follows it is left open.
  const std::string garbage = ServerErrorOf([&] { client.Call("Garbage", {}); });
  EXPECT_TRUE(garbage.starts_with("Resposta inválida do " + where + " (método Garbage): "))
      << garbage;
}

TEST(RpcClientCall, AnOversizedCallIsRefusedByTheServer) {
  FakeAppServer::Options options;
  // The 2000 characters alone exceed this limit of 512 bytes, while the later call with "small"
  // fits with its JSON around it. That second call also shows that the refusal leaves the client
  // usable.
  options.PayloadMaxLength = 512;
  FakeAppServer server(options);
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);
  EXPECT_EQ(ServerErrorOf([&] { client.Call("Echo", {Variant(std::string(2000, 'x'))}); }),
            "A chamada excede o tamanho aceito pelo servidor de aplicação em " +
                Endpoint(server.Port()) + "; avise o suporte");
  EXPECT_EQ(client.Call("Echo", {Variant("small")}), Variant("small"));
}

TEST(RpcClientCall, AConnectionDroppedMidCallRaises) {
  DroppingServer server;
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);
  // A connection closed before the answer gives the same text as an answer that comes too late, as
  // in the Slow case above.
  EXPECT_EQ(ServerErrorOf([&] { client.Call("Echo", {Variant("x")}); }),
            "A conexão com o servidor de aplicação em " + Endpoint(server.Port()) +
                " foi interrompida ou o servidor não respondeu a tempo; tente de novo");
}

TEST(RpcClientConnection, OneKeepAliveConnectionServesEveryCall) {
  FakeAppServer server;
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);
  client.Connect();
  for (int i = 0; i < 5; ++i) client.Call("Echo", {Variant(i)});
  const std::vector<int> ports = server.ClientPorts();
  // Connect makes one request and the loop five, all from the same client port.
  ASSERT_EQ(ports.size(), 6u);
  EXPECT_EQ(DistinctPorts(ports), 1u);
}

TEST(RpcClientConnection, AConnectionTheServerClosedIsMadeAnew) {
  FakeAppServer::Options options;
  options.KeepAliveMaxCount = 2;  // the server hangs up after every second request
  FakeAppServer server(options);
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);
  // With two requests per connection, six calls use three: calls 0 and 1, 2 and 3, 4 and 5. None
  // of them may fail when the server hangs up in between.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(client.Call("Echo", {Variant(i)}), Variant(i));
  EXPECT_EQ(DistinctPorts(server.ClientPorts()), 3u);

  // An idle connection the server timed out (after its keep-alive timeout of 1 s).
  client.Call("Echo", {Variant(6)});
  // Call 6 opened the fourth connection and is its only request, so the limit of two does not
  // close it; the idle timeout does. Without this wait, call 7 could still find that connection
  // open and reuse it, and the count below would be 4 instead of 5.
  ASSERT_TRUE(ServerClosed(server.ClientPorts().back(), server.Port()));
  EXPECT_EQ(client.Call("Echo", {Variant(7)}), Variant(7));
  EXPECT_EQ(DistinctPorts(server.ClientPorts()), 5u);
}

TEST(RpcClientConnection, DisconnectClosesAndTheNextCallReopens) {
  FakeAppServer server;
  RpcClient client("127.0.0.1", server.Port(), kModule, {}, kQuick);
  client.Connect();
  client.Call("Echo", {Variant(1)});
  client.Disconnect();
  EXPECT_EQ(client.Call("Echo", {Variant(2)}), Variant(2));
  const std::vector<int> ports = server.ClientPorts();
  ASSERT_EQ(ports.size(), 3u);
  // The first two ports belong to Connect and the first call, on one connection; the third belongs
  // to the call after Disconnect.
  EXPECT_EQ(ports[0], ports[1]);
  EXPECT_NE(ports[1], ports[2]);
}

TEST(RpcClientConnection, CallsWorkAgainOnceARestartedServerIsBack) {
  auto server = std::make_unique<FakeAppServer>();
  const int port = server->Port();
  RpcClient client("127.0.0.1", port, kModule, {}, kQuick);
  client.Connect();
  EXPECT_EQ(client.Call("Echo", {Variant("antes")}), Variant("antes"));

  server.reset();  // the server goes down between two calls
  // The client still counted on the connection from before, yet the message is the one for a
  // server nobody can reach, not the one for an interrupted call.
  EXPECT_EQ(ServerErrorOf([&] { client.Call("Echo", {Variant("fora")}); }),
            "Servidor de aplicação indisponível em " + Endpoint(port));

  FakeAppServer::Options options;
  // The client keeps the address it was built with, so the new server must listen on the same
  // port.
  options.Port = port;
  FakeAppServer restarted(options);
  EXPECT_EQ(client.Call("Echo", {Variant("depois")}), Variant("depois"));
  EXPECT_EQ(client.Call("Echo", {Variant("de novo")}), Variant("de novo"));
  // The restarted server has its own list of ports, which holds just the last two calls: one new
  // connection serves both.
  EXPECT_EQ(DistinctPorts(restarted.ClientPorts()), 1u);
}

}  // namespace
}  // namespace mac
