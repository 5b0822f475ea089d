/*
 * Writes remote calls as JSON-RPC text and reads the answers back, keeping no state between calls.
 * DecodeRpcResponse checks the envelope first, then the id, and only then returns the result or
 * raises the server's error. A text of the wrong shape ends in Invalid with EServerError, while a
 * well-formed error answer ends in RaiseRpcError with ERpcError, so callers can tell the two
 * apart. The module description is read with simdjson directly and does not pass through Variant.
 */
#include "platform/rpc/RpcCodec.h"

#include <simdjson.h>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"

namespace mac {

namespace {

// The decoder's own words are a developer's, in English: the user reads what to do instead.
constexpr const char* kUnreadable =
    "o conteúdo não pôde ser lido; o módulo e o servidor de aplicação podem ser de versões "
    "diferentes: avise o suporte";

[[noreturn]] void Invalid(std::string_view source, const std::string& detail) {
  throw EServerError("Resposta inválida do " + std::string(source) + ": " + detail);
}

// A message that is not a string is replaced by a fixed text, and a code that is not an integer
// counts as 0, so an incomplete error object is still reported as the server's error.
[[noreturn]] void RaiseRpcError(const Variant& error, std::string_view source) {
  if (error.Type() != VarType::Object) Invalid(source, "\"error\" não é um objeto");
  const Variant& message = error["message"];
  std::string text =
      message.Type() == VarType::String ? message.AsString() : "erro sem descrição";
  const Variant& codeValue = error["code"];
  const std::int64_t code = codeValue.Type() == VarType::Integer ? codeValue.AsInteger() : 0;
  // The code only helps where the method itself did not raise.
  if (code != -32000) text += " (código " + std::to_string(code) + ")";
  throw ERpcError("Erro informado pelo " + std::string(source) + ": " + text, code);
}

}  // namespace

std::string EncodeRpcRequest(std::int64_t id, std::string_view method,
                             const std::vector<Variant>& params) {
  JsonWriter w;
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Integer(id).Key("method").String(method);
  // Positional: the order of the vector is the order of the arguments, and a call without any
  // still sends an empty array.
  w.Key("params").BeginArray();
  for (const Variant& p : params) w.Value(p);
  w.EndArray().EndObject();
  return w.Take();
}

Variant DecodeRpcResponse(std::string_view body, std::optional<std::int64_t> expectedId,
                          std::string_view source) {
  Variant answer;
  try {
    // Only EConvertError is translated into the user's text; other exceptions pass through
    // unchanged.
    answer = DecodeJsonValue(body);
  } catch (const EConvertError&) {
    Invalid(source, kUnreadable);
  }
  if (answer.Type() != VarType::Object) Invalid(source, "a resposta não é um objeto JSON-RPC");
  const VariantObject& members = answer.AsObject();
  const Variant& version = answer["jsonrpc"];
  if (version.Type() != VarType::String || version.AsString() != "2.0")
    Invalid(source, "falta \"jsonrpc\":\"2.0\"");
  // The presence of the key is tested, not its value, because "result":null is a valid answer. The
  // comparison below refuses an answer with both keys as well as one with neither.
  const bool hasResult = members.count("result") != 0;
  const bool hasError = members.count("error") != 0;
  if (hasResult == hasError) Invalid(source, "a resposta deve ter \"result\" ou \"error\"");
  // An error about a request the server could not read carries a null id.
  const Variant& id = answer["id"];
  // With 7 expected, an error with a null id passes, a result with a null id is refused, and an id
  // of 8 is refused in both cases.
  if (expectedId && !(hasError && id.IsNull()) &&
      (id.Type() != VarType::Integer || id.AsInteger() != *expectedId))
    Invalid(source, "a resposta não corresponde à chamada " + std::to_string(*expectedId));
  if (hasError) RaiseRpcError(answer["error"], source);
  return members.at("result");
}

RpcModuleInfo DecodeRpcModuleInfo(std::string_view body, std::string_view source) {
  simdjson::dom::parser parser;
  // simdjson reads past the end of its input, so the body is copied into a buffer with the padding
  // it needs.
  simdjson::padded_string text(body);
  simdjson::dom::object root;
  // get returns an error code, non-zero on failure, so this one test covers both text that does
  // not parse and a root that is not an object.
  if (parser.parse(text).get_object().get(root))
    Invalid(source, "a descrição do módulo não é um objeto JSON");
  RpcModuleInfo info;
  std::string_view module;
  if (root["module"].get_string().get(module)) Invalid(source, "falta o nome do módulo");
  // The view points into the parser's memory, which ends with this function, so the text is
  // copied; the method names below likewise.
  info.Module = module;
  simdjson::dom::array methods;
  if (root["methods"].get_array().get(methods)) Invalid(source, "falta a lista de métodos");
  for (simdjson::dom::element m : methods) {
    std::string_view name;
    // One entry that is not a string refuses the whole description; no partial list is returned.
    if (m.get_string().get(name)) Invalid(source, "um método sem nome na lista de métodos");
    info.Methods.emplace_back(name);
  }
  return info;
}

}  // namespace mac
