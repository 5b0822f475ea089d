// Bad input over HTTP: each gets a clear error, nothing is written and the server keeps
// serving. Also the token, the body limit and idle keep-alive clients.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "appserver/AppServer.h"
#include "platform/service/LogLine.h"
#include "tests/appserver/Backends.h"

namespace mac::testing {
namespace {


// Every test gets its own server and database, so one may drop a table without disturbing the
// next.
class BadInput : public BackendTest {
protected:
  // The server still answers a good call, with what the fixture stored.
  void ExpectStillServing() {
    // GetCompanhia serves as the probe because no test of this suite changes its data on purpose.
    // The expected rows therefore show both that the server answers and that the table is intact.
    const RpcAnswer a = client_->Call("GetCompanhia", {"0001", Day(10), "T"});
    EXPECT_EQ(TextColumn(a.Packet(), "SGCIA"), (std::vector<std::string>{"AZL", "TPB"}));
  }};
// GoogleTest pairs instantiations with tests when the program starts, so this may stand before the
// TEST_P bodies it applies to.
MAC_ON_EVERY_BACKEND(BadInput);

// A call this server does not serve in that form tells the user what to do about it.
std::string WithVersionAdvice(const char* message) {
  // With an empty message this yields just the advice, which the envelope test uses as the
  // expected ending.
  return std::string(message) +
         "; o módulo e o servidor de aplicação podem ser de versões diferentes: avise o suporte.";
}

// The body is sent exactly as written. The id is the one the answer must repeat, and an empty
// Variant stands for null.
struct EnvelopeCase {
  const char* what;
  const char* body;
  std::int64_t code;
  Variant id;
};

TEST_P(BadInput, EnvelopeFaultsGetTheirJsonRpcCodes) {
  // The id is repeated only when it can be read without doubt. Malformed JSON answers null even
  // where "id":1 precedes the fault, and so does a body with two ids. Another repeated key still
  // answers with its id, 8 or 10. The id keeps its kind too: the text "a" comes back as text, 3 as
  // a number.
  const std::vector<EnvelopeCase> cases{
      {"malformed JSON", R"({"jsonrpc":"2.0","id":1,"method":"GetServico",)", -32700, {}},
      {"not JSON at all", "GetServico(0001)", -32700, {}},
      {"malformed JSON inside an argument",
       R"({"jsonrpc":"2.0","id":1,"method":"GetPropVarSg","params":["1",{"a":nul}]})", -32700, {}},
      {"malformed JSON after the arguments",
       R"({"jsonrpc":"2.0","id":1,"method":"GetPropVarSg","params":["1","2"],"x":[1,]})", -32700, {}},
      {"a batch", R"([{"jsonrpc":"2.0","id":1,"method":"GetServico","params":[]}])", -32600, {}},
      {"a bare text", R"("GetServico")", -32600, {}},
      {"no id", R"({"jsonrpc":"2.0","method":"GetServico","params":[]})", -32600, {}},
      {"an object as id", R"({"jsonrpc":"2.0","id":{},"method":"GetServico"})", -32600, {}},
      {"another protocol version", R"({"jsonrpc":"1.0","id":3,"method":"GetServico"})", -32600, 3},
      {"a method that is no text", R"({"jsonrpc":"2.0","id":"a","method":5})", -32600, "a"},
      {"an unknown method", R"({"jsonrpc":"2.0","id":4,"method":"DropTables","params":[]})", -32601, 4},
      {"named arguments", R"({"jsonrpc":"2.0","id":5,"method":"GetPropVarSg","params":{"a":"1"}})", -32602, 5},
      {"a nested list argument", R"({"jsonrpc":"2.0","id":6,"method":"GetPropVarSg","params":[["1"],"2"]})", -32602, 6},
      {"a repeated key", R"({"jsonrpc":"2.0","id":8,"method":"GetPropVarSg","method":"GetServico","params":["1","2"]})", -32600, 8},
      {"a repeated id", R"({"jsonrpc":"2.0","id":8,"id":9,"method":"GetPropVarSg","params":["1","2"]})", -32600, {}},
      {"a repeated key inside an argument",
       R"({"jsonrpc":"2.0","id":10,"method":"SetPropVarSg","params":[{"fields":[],"fields":[],"changes":[]}]})", -32600, 10},
      {"a delta of a wrong shape",
       R"({"jsonrpc":"2.0","id":7,"method":"SetPropVarSg","params":[{"fields":[],"changes":{}}]})", -32602, 7},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Post sends the raw text; Call would build a correct envelope around it and hide the fault.
    const RpcAnswer a = client_->Post(c.body);
    // The fault is reported in the JSON body, so the HTTP exchange itself counts as successful.
    EXPECT_EQ(a.Http, 200);
    ASSERT_TRUE(a.HasError()) << a.Raw;
    EXPECT_EQ(a.ErrorCode(), c.code);
    // Only the ending is compared, since the first part of the message differs from case to case.
    EXPECT_TRUE(a.ErrorMessage().ends_with(WithVersionAdvice(""))) << a.ErrorMessage();
    EXPECT_EQ(a.Body["id"], c.id);
  }
  ExpectStillServing();
}

// The message is an owned string because WithVersionAdvice returns a temporary, to which a bare
// pointer would be left dangling.
struct ArgumentCase {
  const char* method;
  std::vector<Variant> params;
  std::string message;
};


TEST_P(BadInput, WrongArgumentCountsAndKindsAreRefusedBeforeAnyRead) {
  // A packet of rows as a read returns it. It is a packet, but not one of changes, so a save must
  // refuse it.
  auto packet = std::make_shared<const DataPacket>();
  // Nothing is converted to fit: the number 4510 is no text, "10/03/2026" is no date and null is
  // no text. The kind depends on the method, as the day is a date for GetCompanhia but a text for
  // GetSubGrupo. Positions in the messages count from 1.
  const std::vector<ArgumentCase> cases{
      {"GetCompanhia", {"0001", Day(10)}, WithVersionAdvice("GetCompanhia recebe 3 argumentos, não 2")},
      {"GetCompanhia", {"0001", Day(10), "T", "T"}, WithVersionAdvice("GetCompanhia recebe 3 argumentos, não 4")},
      {"GetCompanhia", {"0001", "10/03/2026", "T"},
       WithVersionAdvice("GetCompanhia: o argumento 2 deve ser uma data")},
      {"GetServico", {"0001", "AZL", 4510, "0001", Day(10)},
       WithVersionAdvice("GetServico: o argumento 3 deve ser um texto")},
      {"GetPesqVoo", {"0001", Variant(), "T", Day(10)},
       WithVersionAdvice("GetPesqVoo: o argumento 2 deve ser um texto")},
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", Day(10)},
       WithVersionAdvice("GetSubGrupo: o argumento 7 deve ser um texto")},
      {"SetSubGrupo", {Variant(packet)},
       WithVersionAdvice("SetSubGrupo: o argumento 1 deve ser um pacote de alterações")},
      {"SetPropVarSg", {"delta"},
       WithVersionAdvice("SetPropVarSg: o argumento 1 deve ser um pacote de alterações")},
      {"SetPropVarSg", {}, WithVersionAdvice("SetPropVarSg recebe 1 argumentos, não 0")},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.method);
    const RpcAnswer a = client_->Call(c.method, c.params);
    ASSERT_TRUE(a.HasError()) << a.Raw;
    EXPECT_EQ(a.ErrorCode(), -32602);
    EXPECT_EQ(a.ErrorMessage(), c.message);
  }
  ExpectStillServing();
}

// What the database says stays in the server's log; the user reads what failed and what to do.
TEST_P(BadInput, ADatabaseFailureIsReportedInPortugueseWithWhatToDo) {
  // The call below is well formed, so with its table gone the failure arises in the database and
  // not in the argument checks.
  server_->Execute("DROP TABLE PROPVAR_SUBGRUPO;\n");
  const RpcAnswer a = client_->Call("GetPropVarSg", {"0000000101", "0000000003"});
  ASSERT_TRUE(a.HasError()) << a.Raw;
  // Wrong arguments give -32602; this code marks a correct call that failed while running.
  EXPECT_EQ(a.ErrorCode(), -32000);
  // The whole text is compared, so any database wording that slipped into the answer would fail
  // the test.
  EXPECT_EQ(a.ErrorMessage(),
            "Falha no banco de dados do servidor de aplicação ao executar GetPropVarSg; tente de novo "
            "e, se a falha continuar, avise o suporte.");
  ExpectStillServing();
}

TEST_P(BadInput, SqlMetacharactersInTextsAreOnlyData) {
  // Covers quotes that would close a literal, the LIKE wildcards % and _, a control character
  // after a valid code, and a text shaped like a named parameter. If any were taken as more than
  // data, a read could return rows.
  const std::vector<std::string> texts{"' OR '1'='1", "AZL'; DROP TABLE COMPANHIA; --",
                                       "T' OR 'T'='T", "%", "_", "\\\"; DELETE FROM VOO; --",
                                       "AZL\x01", ":sgcia"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(client_->Call("GetCompanhia", {"0001", Day(10), t}).Packet().Rows.empty());
    EXPECT_TRUE(client_->Call("GetPesqVoo", {"0001", "AZL", t, Day(10)}).Packet().Rows.empty());
    EXPECT_TRUE(client_->Call("GetServico", {t, "AZL", "4510", t, Day(10)}).Packet().Rows.empty());
    EXPECT_TRUE(client_->Call("GetPropVarSg", {t, t}).Packet().Rows.empty());
    // The numbers form a proper range, 300 to 310, so that the subgroup code is the part that is
    // wrong.
    const PacketRow range{"0000000101", t, 300.0, 310.0, 1.0};
    // The field list comes from a real read, which gives the delta the shape the server expects
    // and lets it get past the shape check.
    const DeltaPacket insert{client_->Call("GetPropVarSg", {"0000000101", "0000000003"}).Packet().Fields,
                             {{ChangeOp::Insert, {}, range}}};
    const RpcAnswer a = client_->Call("SetPropVarSg", {Variant(std::make_shared<const DeltaPacket>(insert))});
    // The refusal may come as a JSON-RPC error or as an answer with status "error", depending on
    // the text, and either will do.
    EXPECT_TRUE(a.HasError() || a.Status() == "error") << a.Raw;
  }
  // The counts are those of the fixture. They would change, or the query would fail, had a DROP, a
  // DELETE or one of the inserts above taken effect.
  EXPECT_EQ(server_->QueryText("SELECT COUNT(*) FROM COMPANHIA"), "3");
  EXPECT_EQ(server_->QueryText("SELECT COUNT(*) FROM VOO"), "6");
  EXPECT_EQ(server_->QueryText("SELECT COUNT(*) FROM PROPVAR_SUBGRUPO"), "4");
  ExpectStillServing();
}

TEST_P(BadInput, BadDeltasWriteNothing) {
  const DataPacket before = client_->Call("GetSubGrupo", kSubGrupoRead).Packet();
  // One permitted change and one to a key field travel in the same row. The old row stays as read,
  // so the refusal is about the key and not about stale values.
  PacketRow changed = before.Rows[1];
  changed[before.FieldIndex("CONFIGSUBGRUPO")] = Variant(5.0);
  changed[before.FieldIndex("CDCIA")] = Variant("0020");
  DeltaPacket changedKey{before.Fields, {{ChangeOp::Update, before.Rows[1], changed}}};
  EXPECT_EQ(client_->Call("SetSubGrupo", {Variant(std::make_shared<const DeltaPacket>(changedKey))}).Message(),
            "Sub-grupo 0000000002 do serviço 0000000101: o campo-chave CDCIA não pode ser alterado.");
  // Written as raw JSON so that the packet can declare a field the table does not have. The
  // delete's old row has one value, matching the one declared field, so the name is what gets
  // refused.
  const RpcAnswer raw = client_->Post(
      R"({"jsonrpc":"2.0","id":9,"method":"SetSubGrupo","params":[{"fields":[{"name":"DROP","type":"string","size":4}],"changes":[{"op":"delete","old":["x"]}]}]})");
  EXPECT_EQ(raw.Message(), "Campo desconhecido no pacote de alterações: \"DROP\".");
  // Comparing the full packet shows that the permitted change of CONFIGSUBGRUPO was not stored
  // either.
  EXPECT_EQ(client_->Call("GetSubGrupo", kSubGrupoRead).Packet(), before);
}

TEST_P(BadInput, OversizedBodyIsRefusedWith413) {
  std::string body = R"({"jsonrpc":"2.0","id":1,"method":"GetPropVarSg","params":[")";
  // 1 << 20 is 1048576, so the argument alone exceeds 1 MiB by 16 bytes, before the envelope is
  // counted.
  body.append((1 << 20) + 16, 'x');
  body += R"(","1"]})";
  EXPECT_EQ(client_->Post(body).Http, 413);
  // A new connection keeps this check independent of the state in which the refused upload left
  // the old one.
  RpcTestClient fresh(server_->Port());
  EXPECT_EQ(fresh.Call("GetCompanhia", {"0001", Day(10), "AZL"}).Status(), "ok");
}

TEST_P(BadInput, ModulesAndPaths) {
  const RpcAnswer described = client_->Get(kRpcPath);
  EXPECT_EQ(described.Http, 200);
  // The raw text is compared, so adding, removing or reordering a served method means changing
  // this list too.
  EXPECT_EQ(described.Raw,
            R"({"module":"Mac03000.rdmManCheckListAb","methods":["GetCompanhia","GetPesqVoo",)"
            R"("GetPesqTrecho","GetServico","GetSubGrupo","SetSubGrupo","GetPropVarSg","GetVdPax",)"
            R"("SetPropVarSg","GetHistoricoSubGrupo","GetAlcanceFaixas","GetSubGrupoDatas","GetSubGrupoVoo",)"
            R"("SetCopiaRegras"]})");
  EXPECT_EQ(client_->Get("/rpc/Mac03000.rdmOutro").Http, 404);
  const RpcAnswer posted = client_->Post(R"({"jsonrpc":"2.0","id":1,"method":"GetServico","params":[]})",
                                        "/rpc/Mac03000.rdmOutro");
  // Unlike an unknown method, which answers 200 with -32601, an unknown module is a path that does
  // not exist: 404, with the same code in the body.
  EXPECT_EQ(posted.Http, 404);
  EXPECT_EQ(posted.ErrorCode(), -32601);
  EXPECT_EQ(client_->Get("/health").Http, 200);
  EXPECT_EQ(client_->Get("/nada").Http, 404);
}

TEST(AppServerToken, EveryRequestNeedsTheBearerToken) {
  TestServerOptions options;
  options.Token = "s3gredo-de-teste";
  TestServer server(kCheckListFixture, options);
  struct Case {
    const char* token;
    int status;
  };
  // The third token is the right one without its last character, which a comparison stopping at
  // the shorter length would accept.
  for (const Case& c : {Case{"", 401}, Case{"errado", 401}, Case{"s3gredo-de-test", 401},
                        Case{"s3gredo-de-teste", 200}}) {
    SCOPED_TRACE(c.token);
    RpcTestClient client(server.Port(), c.token);
    EXPECT_EQ(client.Call("GetCompanhia", {"0001", Day(10), "T"}).Http, c.status);
    EXPECT_EQ(client.Get("/health").Http, c.status);
    EXPECT_EQ(client.Get(kRpcPath).Http, c.status);
  }
  // Each of the four clients made one Call and only the last had the right token. The GET requests
  // do not count as method calls.
  EXPECT_EQ(server.Calls().size(), 1u) << "a refused request reaches no method";

  // The scheme name is case-insensitive; the token is not.
  httplib::Client raw("127.0.0.1", server.Port());
  // Here the whole header value is given, scheme included. The last case shows that the right
  // token under another scheme is still refused.
  for (const Case& c : {Case{"bearer s3gredo-de-teste", 200}, Case{"BEARER s3gredo-de-teste", 200},
                        Case{"Bearer S3GREDO-DE-TESTE", 401}, Case{"Basic s3gredo-de-teste", 401}}) {
    SCOPED_TRACE(c.token);
    const auto answer = raw.Get("/health", {{"Authorization", c.token}});
    // The result is empty when no response arrived, and reading its status would then be invalid.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
  }
}

TEST(AppServerListen, RefusesANonLoopbackAddressWithoutAToken) {
  TestServer server;
  appserver::ServerOptions open;
  open.Host = "0.0.0.0";
  EXPECT_THROW(appserver::AppServer(server.Database(), open), std::invalid_argument);
  open.Token = "um-token";
  EXPECT_NO_THROW(appserver::AppServer(server.Database(), open));
}

// Connections that are open but silent, as keep-alive clients between calls.
class IdleConnections {
public:
  // A socket that fails to connect is closed and left out, so the caller must compare Count() with
  // the number asked for.
  IdleConnections(int port, int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // The kernel can complete a TCP connection before the server accepts it, so success here
      // means established, not yet handled by a server thread.
      if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) fds_.push_back(fd);
      else close(fd);
    }
  }
  ~IdleConnections() {
    for (int fd : fds_) close(fd);
  }
  std::size_t Count() const { return fds_.size(); }

private:
  std::vector<int> fds_;
};

TEST(AppServerConnections, IdleKeepAliveClientsDoNotLockNewOnesOut) {
  TestServer server(kCheckListFixture);  // four calls at once
  // Declared after the server and therefore destroyed first, so the silent sockets are closed
  // before the server is torn down.
  IdleConnections idle(server.Port(), 64);
  ASSERT_EQ(idle.Count(), 64u);
  // Far more silent connections than call slots or default pool threads; a new client is
  // still served at once rather than after the idle ones time out.
  httplib::Client client("127.0.0.1", server.Port());
  // Bounds the wait to three seconds, so a client that is locked out fails the test instead of
  // passing late.
  client.set_read_timeout(3, 0);
  const auto r = client.Get("/health");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

}  // namespace
}  // namespace mac::testing

namespace mac::testing {
namespace {

// SQLite does not hold texts to their VARCHAR size, so a row written behind the server's back
// can carry one the client's data set would refuse.
TEST(StoredData, ATextLongerThanItsFieldFailsTheReadAndTheNextReadWorks) {
  TestServer server(kCheckListFixture);
  RpcTestClient client(server.Port());
  const std::vector<Variant> read{"0001", "AZL", "4510", "0001", Day(10)};
  // Shows that the call works with the fixture's data, so the later failure is due to the changed
  // name alone.
  ASSERT_EQ(client.Call("GetServico", read).Status(), "ok");
  // 51 characters is one more than the field's 50.
  server.Execute("UPDATE PRODUTO SET NMPRODUTO = '" + std::string(51, 'x') + "' WHERE CDARVPROD = '1020001'");
  const RpcAnswer failed = client.Call("GetServico", read);
  EXPECT_EQ(failed.ErrorCode(), -32000);
  // The read fails as a whole instead of cutting the text short. The message names the field and
  // quotes the value, so the row can be found and corrected.
  EXPECT_EQ(failed.ErrorMessage(),
            "O valor de NMPRODUTO excede 50 caracteres: \"" + std::string(51, 'x') + "\"");
  // Correcting the row is enough: the same client on the same server reads both products again,
  // without a restart.
  server.Execute("UPDATE PRODUTO SET NMPRODUTO = 'Refeição executiva' WHERE CDARVPROD = '1020001'");
  EXPECT_EQ(TextColumn(client.Call("GetServico", read).Packet(), "NMPRODUTO"),
            (std::vector<std::string>{"Refeição quente econômica", "Refeição executiva"}));
}

}  // namespace
}  // namespace mac::testing
