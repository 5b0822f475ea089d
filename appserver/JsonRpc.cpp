/*
 * Turns the body of a remote call into an RpcRequest and a method's outcome into the answer text.
 * ParseRpcRequest checks the envelope step by step and leaves through Fail, which throws RpcError,
 * at the first rule broken. The id is read ahead of the version, method and arguments, so that
 * later refusals can be matched to their call. RpcResultJson and RpcErrorJson both start with
 * BeginAnswer and differ in the member they add, "result" or "error".
 */
#include "appserver/JsonRpc.h"

#include <optional>

#include "appserver/UserMessages.h"
#include "platform/core/Exceptions.h"
#include "platform/data/JsonEnvelope.h"
#include "platform/data/JsonWriter.h"

namespace mac::appserver {

namespace {

// A request that breaks the protocol comes from a client this server was not built for.
[[noreturn]] void Fail(int code, const std::string& message, Variant id = {}) {
  // RpcError has no base class, so a handler for std::exception does not catch it; callers must
  // name it.
  throw RpcError{code, message + "; " + advice::kVersions, std::move(id)};
}

// Refuses without passing an id on, so the error for an id such as true or [1] carries a null one.
Variant ReadId(const JsonMember& id) {
  switch (id.Kind) {
    case JsonKind::Null:
    case JsonKind::Number:
    case JsonKind::Text: return id.Value;
    case JsonKind::Boolean:
    case JsonKind::Object:
    case JsonKind::Array: break;
  }
  Fail(rpc_code::kInvalidRequest, "O id da chamada deve ser um número, um texto ou nulo");
}

// The member named, when present and a text.
std::optional<std::string> TextMember(const JsonEnvelope& request, std::string_view key) {
  const auto found = request.Members.find(key);
  if (found == request.Members.end() || found->second.Kind != JsonKind::Text) return std::nullopt;
  return found->second.Value.AsString();
}

// Leaves the object open: the caller adds its own member and closes both levels.
void BeginAnswer(JsonWriter& w, const Variant& id) {
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Value(id);
}

}  // namespace

RpcRequest ParseRpcRequest(std::string_view body) {
  JsonEnvelope request;
  try {
    // Readers disagree on which of two equal keys counts, so a request holding one anywhere
    // is refused rather than read one way here and another way elsewhere.
    request = ReadJsonEnvelope(body, {"id", "jsonrpc", "method", "params"}, "params");
  } catch (const EConvertError&) {
    Fail(rpc_code::kParseError, "A chamada não é um texto JSON válido");
  }
  if (request.Root != JsonKind::Object)
    Fail(rpc_code::kInvalidRequest, request.Root == JsonKind::Array ? "Chamadas em lote não são atendidas"
                                                                     : "A chamada deve ser um objeto JSON");

  RpcRequest out;
  const std::optional<JsonRepeatedKey>& repeated = request.Repeated;
  const auto id = request.Members.find("id");
  if (id == request.Members.end())
    Fail(rpc_code::kInvalidRequest, "A chamada não tem id: notificações não são atendidas");
  // An id given twice is no id to answer to.
  if (!(repeated && repeated->AtRoot && repeated->Key == "id")) out.Id = ReadId(id->second);
  // With "method" given twice and id 7, the refusal carries 7; with "id" itself given twice at the
  // root, it carries null.
  if (repeated)
    Fail(rpc_code::kInvalidRequest, "A chamada repete a chave \"" + repeated->Key + "\"", out.Id);

  // An absent or non-text version yields an empty optional, which differs from "2.0" too, so the
  // number 2.0 is refused as well.
  if (TextMember(request, "jsonrpc") != "2.0")
    Fail(rpc_code::kInvalidRequest, "A chamada deve trazer \"jsonrpc\":\"2.0\"", out.Id);
  std::optional<std::string> method = TextMember(request, "method");
  if (!method) Fail(rpc_code::kInvalidRequest, "A chamada deve nomear o seu método com um texto", out.Id);
  out.Method = std::move(*method);

  const auto params = request.Members.find("params");
  if (params == request.Members.end()) return out;  // no arguments
  // The kind is tested before the decoded list, to tell arguments of the wrong shape from a list
  // that did not decode. An explicit null is refused here, unlike an absent member.
  if (params->second.Kind != JsonKind::Array)
    Fail(rpc_code::kInvalidParams, "Os argumentos da chamada devem ser uma lista, na ordem do método", out.Id);
  if (!request.List) Fail(rpc_code::kInvalidParams, "Os argumentos da chamada não puderam ser lidos", out.Id);
  out.Params = std::move(*request.List);
  return out;
}

// A method that refuses still answers with "result", its status being "error"; the protocol's own
// "error" member comes from RpcErrorJson.
std::string RpcResultJson(const Variant& id, const MethodResult& result) {
  JsonWriter w;
  BeginAnswer(w, id);
  w.Key("result").BeginObject();
  if (result.Ok) {
    w.Key("status").String("ok").Key("data");
    // The data goes in unescaped, so it must already be complete JSON. Empty data becomes null,
    // because a key without a value would break the text.
    if (!result.DataJson.empty()) w.Raw(result.DataJson);
    else w.Null();
  } else {
    w.Key("status").String("error").Key("message").String(result.Message);
  }
  w.EndObject().EndObject();
  return w.Take();
}

std::string RpcErrorJson(const Variant& id, int code, const std::string& message) {
  JsonWriter w;
  BeginAnswer(w, id);
  w.Key("error").BeginObject().Key("code").Integer(code).Key("message").String(message);
  w.EndObject().EndObject();
  return w.Take();
}

}  // namespace mac::appserver
