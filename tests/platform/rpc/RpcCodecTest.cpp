/*
 * Checks the JSON-RPC 2.0 codec in both directions by comparing whole strings and values. Requests
 * are built from Variant parameters and must match the expected JSON byte for byte. Answers go
 * through DecodeRpcResponse, which either returns the result, raises ERpcError for an error the
 * server reported, or raises EServerError for a body that is no valid answer to the call.
 * SmallPacket and SmallDelta supply the table data for both directions, and Answer wraps a result
 * in an envelope with id 5, the id the decoding tests then expect.
 */
#include "platform/rpc/RpcCodec.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/Packet.h"
#include "platform/text/Convert.h"

namespace mac {
namespace {

// Each call builds a new packet, so a decoded Variant can equal one of these only if equality
// looks at the contents and not at the pointer.
std::shared_ptr<const DataPacket> SmallPacket() {
  auto p = std::make_shared<DataPacket>();
  p->Fields = {{"CDCIA", FieldType::String, 4}, {"DTVOO", FieldType::DateTime, 0},
               {"QTSERVPREVPROD", FieldType::Float, 0}};
  // A row holds one Variant per field, in field order. The second row leaves its date empty, so a
  // null has to survive inside a typed column.
  p->Rows = {{Variant("0001"), Variant(EncodeDate(2026, 12, 18)), Variant(120.0)},
             {Variant("0002"), Variant(), Variant(2.5)}};
  return p;
}

// One change of each kind. The first list is the row before the change and the second the row
// after it, so an insert has an empty first list and a delete an empty second one.
std::shared_ptr<const DeltaPacket> SmallDelta() {
  auto d = std::make_shared<DeltaPacket>();
  d->Fields = {{"CDSUBGRUPO", FieldType::String, 10}, {"CONFIGSUBGRUPO", FieldType::Float, 0}};
  d->Changes = {{ChangeOp::Update, {Variant("SG1"), Variant(1.0)}, {Variant("SG1"), Variant(4.0)}},
                {ChangeOp::Insert, {}, {Variant("SG2"), Variant()}},
                {ChangeOp::Delete, {Variant("SG3"), Variant(2.0)}, {}}};
  return d;
}

TEST(RpcRequest, EncodesEachKindOfParameter) {
  // The value counts days, so the time is added as a fraction: 14:30 is 14.5 / 24, about 0.604 of
  // a day.
  const TDateTime flight(EncodeDate(2026, 12, 18).Value + EncodeTime(14, 30, 0).Value);
  const struct {
    Variant param;
    std::string json;
  } cases[] = {
      {Variant("0001"), "\"0001\""},
      {Variant("T"), "\"T\""},
      {Variant("ação \"x\" \\ y'; DROP TABLE VOO;--"),
       "\"ação \\\"x\\\" \\\\ y'; DROP TABLE VOO;--\""},
      {Variant(""), "\"\""},
      {Variant(EncodeDate(2026, 12, 18)), "{\"$date\":\"2026-12-18T00:00:00\"}"},
      {Variant(flight), "{\"$date\":\"2026-12-18T14:30:00\"}"},
      {Variant(), "null"},
      {Variant(42), "42"},
      {Variant(12.5), "12.5"},
      {Variant(true), "true"},
      {Variant(SmallPacket()), EncodePacket(*SmallPacket())},
      {Variant(SmallDelta()), EncodeDelta(*SmallDelta())},
  };
  // For the packet and the delta the expected text comes from EncodePacket and EncodeDelta
  // themselves. This loop therefore proves that their output is embedded unchanged as a parameter,
  // not what their format is.
  for (const auto& c : cases)
    EXPECT_EQ(EncodeRpcRequest(7, "GetServico", {c.param}),
              "{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"GetServico\",\"params\":[" +
                  c.json + "]}");

  // Parameters are positional: they keep the order of the call, whatever their kinds.
  EXPECT_EQ(EncodeRpcRequest(3, "GetPesqVoo", {Variant("01"), Variant("GOL"), Variant("T"),
                                               Variant(EncodeDate(2026, 12, 18))}),
            "{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"GetPesqVoo\",\"params\":"
            "[\"01\",\"GOL\",\"T\",{\"$date\":\"2026-12-18T00:00:00\"}]}");
  // A call without parameters still carries an empty array; the member is not left out.
  EXPECT_EQ(EncodeRpcRequest(1, "Ping", {}),
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"Ping\",\"params\":[]}");
}

// The result is pasted in as raw JSON, so a string must bring its own quotes, as in "\"abc\"".
std::string Answer(const std::string& result) {
  return "{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":" + result + "}";
}

// The shape of an object decides what it becomes: "$date" gives a TDateTime, a packet or delta
// gives its own type, and other objects become a VariantObject. The "data" case shows that this
// also holds for nested values. The last case shows that member order and surrounding blanks do
// not matter.
TEST(RpcResponse, DecodesTheResult) {
  const struct {
    std::string body;
    Variant result;
  } cases[] = {
      {Answer("\"abc\""), Variant("abc")},
      {Answer("null"), Variant()},
      {Answer("12.5"), Variant(12.5)},
      {Answer("7"), Variant(7)},
      {Answer("{\"$date\":\"2026-12-18T14:30:00\"}"),
       Variant(TDateTime(EncodeDate(2026, 12, 18).Value + EncodeTime(14, 30, 0).Value))},
      {Answer(EncodePacket(*SmallPacket())), Variant(SmallPacket())},
      {Answer(EncodeDelta(*SmallDelta())), Variant(SmallDelta())},
      {Answer("{\"status\":\"ok\",\"data\":" + EncodePacket(*SmallPacket()) + "}"),
       Variant(VariantObject{{"status", Variant("ok")}, {"data", Variant(SmallPacket())}})},
      {Answer("{\"status\":\"error\",\"message\":\"Vôo não cadastrado\"}"),
       Variant(VariantObject{{"status", Variant("error")},
                             {"message", Variant("Vôo não cadastrado")}})},
      {"  {\"id\":5,\"result\":true,\"jsonrpc\":\"2.0\"}\n", Variant(true)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeRpcResponse(c.body, 5), c.result) << c.body;
    // Without an expected id the same bodies must decode to the same values.
    EXPECT_EQ(DecodeRpcResponse(c.body), c.result) << c.body;
  }
}

// The expected text is built from a fixed prefix, the server's name as passed by the caller, and
// the server's message. The code is appended for -32601, -32700 and -32603 but not for -32000,
// whose message stands alone. An error without a message gets a substitute text.
TEST(RpcResponse, AnErrorAnswerRaisesWithTheServersMessage) {
  const struct {
    std::string body;
    std::int64_t code;
    std::string message;
  } cases[] = {
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":{\"code\":-32000,"
       "\"message\":\"Registro alterado ou excluído por outro usuário.\"}}",
       -32000,
       "Erro informado pelo servidor de aplicação em h:1: Registro alterado ou excluído por "
       "outro usuário."},
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":{\"code\":-32601,\"message\":\"Método "
       "desconhecido: X\"}}",
       -32601,
       "Erro informado pelo servidor de aplicação em h:1: Método desconhecido: X (código "
       "-32601)"},
      // A request the server could not read gets an error without its id.
      {"{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700,\"message\":\"JSON "
       "malformado\"}}",
       -32700,
       "Erro informado pelo servidor de aplicação em h:1: JSON malformado (código -32700)"},
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":{\"code\":-32603}}", -32603,
       "Erro informado pelo servidor de aplicação em h:1: erro sem descrição (código -32603)"},
  };
  for (const auto& c : cases) {
    try {
      DecodeRpcResponse(c.body, 5, "servidor de aplicação em h:1");
      // Reached only when decoding returned normally. An exception of another type passes the
      // handler below and GoogleTest reports it as a failure.
      ADD_FAILURE() << "no error for " << c.body;
    } catch (const ERpcError& e) {
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// What the user reads about an answer the client cannot decode, instead of the decoder's words.
const char* const kUnreadable =
    "o conteúdo não pôde ser lido; o módulo e o servidor de aplicação podem ser de versões "
    "diferentes: avise o suporte";

// Text that cannot be decoded gets the general wording, while a decoded value with a wrong
// envelope gets a detail naming the broken rule. The id must match in type too: the string "5"
// does not answer call 5. A null id is refused here because the body carries a result, although an
// error answer may have one.
TEST(RpcResponse, RefusesWhatIsNoAnswerToTheCall) {
  const struct {
    std::string body;
    std::string detail;
  } cases[] = {
      {"", kUnreadable},
      {"isto não é JSON", kUnreadable},
      {"[1,2]", kUnreadable},
      {"\"ok\"", "não é um objeto JSON-RPC"},
      {"{\"id\":5,\"result\":1}", "\"jsonrpc\":\"2.0\""},
      {"{\"jsonrpc\":\"1.0\",\"id\":5,\"result\":1}", "\"jsonrpc\":\"2.0\""},
      {"{\"jsonrpc\":\"2.0\",\"id\":5}", "\"result\" ou \"error\""},
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":1,\"error\":{}}", "\"result\" ou \"error\""},
      {"{\"jsonrpc\":\"2.0\",\"id\":6,\"result\":1}", "não corresponde à chamada 5"},
      {"{\"jsonrpc\":\"2.0\",\"id\":\"5\",\"result\":1}", "não corresponde à chamada 5"},
      {"{\"jsonrpc\":\"2.0\",\"id\":null,\"result\":1}", "não corresponde à chamada 5"},
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":\"falhou\"}", "\"error\" não é um objeto"},
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":[1]}", kUnreadable},
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":{\"fields\":[],\"rows\":[[1]]}}", kUnreadable},
      {"{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":{\"$date\":\"ontem\"}}", kUnreadable},
  };
  for (const auto& c : cases) {
    try {
      DecodeRpcResponse(c.body, 5, "servidor de aplicação em h:1");
      ADD_FAILURE() << "accepted " << c.body;
    } catch (const ERpcError& e) {
      // This handler stands first so that an ERpcError is reported as the wrong kind of failure,
      // even if the next handler could take it as well.
      ADD_FAILURE() << "taken as an error answer: " << c.body;
    } catch (const EServerError& e) {
      const std::string m = e.Message();
      EXPECT_TRUE(m.starts_with("Resposta inválida do servidor de aplicação em h:1: ")) << m;
      EXPECT_NE(m.find(c.detail), std::string::npos) << m;
      EXPECT_EQ(m.find("JSON value"), std::string::npos) << "the decoder's words leaked: " << m;
    }
  }
}

TEST(RpcModuleDescription, ReadsModuleAndMethods) {
  const RpcModuleInfo info = DecodeRpcModuleInfo(
      "{\"module\":\"Mac03000.rdmManCheckListAb\",\"methods\":[\"GetServico\",\"SetSubGrupo\"]}");
  EXPECT_EQ(info.Module, "Mac03000.rdmManCheckListAb");
  EXPECT_EQ(info.Methods, (std::vector<std::string>{"GetServico", "SetSubGrupo"}));

  // Both members are required, "module" as a string and "methods" as an array of strings. One
  // element of another type makes the whole description unusable.
  for (const char* bad : {"", "[]", "{\"methods\":[]}", "{\"module\":1,\"methods\":[]}",
                          "{\"module\":\"M\"}", "{\"module\":\"M\",\"methods\":{}}",
                          "{\"module\":\"M\",\"methods\":[1]}"}) {
    EXPECT_THROW(DecodeRpcModuleInfo(bad), EServerError) << bad;
  }
}

}  // namespace
}  // namespace mac
