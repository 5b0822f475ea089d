#include "appserver/JsonRpc.h"

#include <simdjson.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "appserver/UserMessages.h"
#include "platform/core/Exceptions.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"

namespace mac::appserver {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// A request that breaks the protocol comes from a client this server was not built for.
[[noreturn]] void Fail(int code, const std::string& message, Variant id = {}) {
  throw RpcError{code, message + "; " + advice::kVersions, std::move(id)};
}

Variant ReadId(element e) {
  switch (e.type()) {
    case element_type::INT64: return Variant(static_cast<std::int64_t>(e.get_int64().value()));
    case element_type::UINT64: return Variant(static_cast<double>(e.get_uint64().value()));
    case element_type::DOUBLE: return Variant(e.get_double().value());
    case element_type::STRING: return Variant(std::string(e.get_string().value()));
    case element_type::NULL_VALUE: return Variant();
    default: Fail(rpc_code::kInvalidRequest, "O id da chamada deve ser um número, um texto ou nulo");
  }
}

// The first key that an object of the document repeats, with whether that object is the root.
// Readers disagree on which of two equal keys counts, so a request holding one is refused
// rather than read one way here and another way elsewhere.
struct RepeatedKey {
  std::string Key;
  bool AtRoot = false;
};

std::optional<RepeatedKey> FindRepeatedKey(element e, bool root) {
  simdjson::dom::array items;
  if (!e.get_array().get(items)) {
    for (element item : items)
      if (auto found = FindRepeatedKey(item, false)) return found;
    return std::nullopt;
  }
  simdjson::dom::object fields;
  if (e.get_object().get(fields)) return std::nullopt;
  std::vector<std::string_view> keys;
  for (const auto field : fields) {
    keys.push_back(field.key);
    if (auto found = FindRepeatedKey(field.value, false)) return found;
  }
  std::sort(keys.begin(), keys.end());
  const auto repeated = std::adjacent_find(keys.begin(), keys.end());
  if (repeated == keys.end()) return std::nullopt;
  return RepeatedKey{std::string(*repeated), root};
}

void BeginAnswer(JsonWriter& w, const Variant& id) {
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Value(id);
}

}  // namespace

RpcRequest ParseRpcRequest(std::string_view body) {
  thread_local simdjson::dom::parser parser;
  element root;
  if (parser.parse(body.data(), body.size()).get(root))
    Fail(rpc_code::kParseError, "A chamada não é um texto JSON válido");
  simdjson::dom::object request;
  if (root.get_object().get(request))
    Fail(rpc_code::kInvalidRequest,
         root.is_array() ? "Chamadas em lote não são atendidas" : "A chamada deve ser um objeto JSON");

  RpcRequest out;
  const std::optional<RepeatedKey> repeated = FindRepeatedKey(root, true);
  element id;
  if (request["id"].get(id))
    Fail(rpc_code::kInvalidRequest, "A chamada não tem id: notificações não são atendidas");
  // An id given twice is no id to answer to.
  if (!(repeated && repeated->AtRoot && repeated->Key == "id")) out.Id = ReadId(id);
  if (repeated)
    Fail(rpc_code::kInvalidRequest, "A chamada repete a chave \"" + repeated->Key + "\"", out.Id);

  std::string_view version;
  if (request["jsonrpc"].get_string().get(version) || version != "2.0")
    Fail(rpc_code::kInvalidRequest, "A chamada deve trazer \"jsonrpc\":\"2.0\"", out.Id);
  std::string_view method;
  if (request["method"].get_string().get(method))
    Fail(rpc_code::kInvalidRequest, "A chamada deve nomear o seu método com um texto", out.Id);
  out.Method = std::string(method);

  element params;
  if (request["params"].get(params)) return out;  // no arguments
  if (!params.is_array())
    Fail(rpc_code::kInvalidParams, "Os argumentos da chamada devem ser uma lista, na ordem do método", out.Id);
  try {
    out.Params = DecodeJsonArray(simdjson::to_string(params));
  } catch (const EConvertError&) {
    Fail(rpc_code::kInvalidParams, "Os argumentos da chamada não puderam ser lidos", out.Id);
  }
  return out;
}

std::string RpcResultJson(const Variant& id, const MethodResult& result) {
  JsonWriter w;
  BeginAnswer(w, id);
  w.Key("result").BeginObject();
  if (result.Ok) {
    w.Key("status").String("ok").Key("data");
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
