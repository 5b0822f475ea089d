// What the client reads back from the application server: call answers and the module
// description.
#include <optional>
#include <string>

#include "fuzz/PacketChecks.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"
#include "platform/rpc/RpcCodec.h"

namespace {

using namespace mac;

constexpr std::string_view kSource = "servidor de teste";
constexpr std::int64_t kCallId = 7;

// At most one member is set. Both stay empty when the answer was refused without a server error or
// when memory ran out, so an empty outcome does not tell which of the two happened.
struct Outcome {
  std::optional<Variant> Result;
  std::optional<std::int64_t> ErrorCode;  // the server answered with an error
};

// The user sees the server's own message and the call's code, as the server sent them.
void CheckRpcError(std::string_view body, const ERpcError& e) {
  const Variant error = DecodeJsonValue(body)["error"];
  const Variant& code = error["code"];
  // A code of any other kind than integer has to raise as 0: "code": "x" gives 0, while "code": -5
  // gives -5.
  fuzz::Check(e.Code() == (code.Type() == VarType::Integer ? code.AsInteger() : 0),
              "an error answer raises with the server's code", e.what());
  const Variant& message = error["message"];
  if (message.Type() != VarType::String) return;
  // An exception's text ends at its first NUL character.
  const std::string_view text = message.AsString().c_str();
  // A search rather than an equality test, so the exception may put words of its own around the
  // message. An empty message is found in any text.
  fuzz::Check(std::string_view(e.what()).find(text) != std::string_view::npos,
              "an error answer raises with the server's message", e.what());
}

Outcome Decode(std::string_view body, std::optional<std::int64_t> expectedId) {
  try {
    return {DecodeRpcResponse(body, expectedId, kSource), {}};
  } catch (const ERpcError& e) {
    CheckRpcError(body, e);
    return {{}, e.Code()};
  } catch (const EServerError& e) {
    fuzz::Check(std::string_view(e.what()).find(kSource) != std::string_view::npos,
                "an invalid answer is reported with who sent it", e.what());
    return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void CheckAnswer(std::string_view body) {
  // An answer with id 8 may be refused here and still give its result in the second reading, so
  // the comparisons below run one way only, from matched to any.
  const Outcome matched = Decode(body, kCallId);
  const Outcome any = Decode(body, std::nullopt);
  // Checking the id can only refuse an answer, never change what it reads as.
  if (matched.Result)
    fuzz::Check(any.Result && *any.Result == *matched.Result,
                "an answer reads the same whether its id is checked or not");
  if (matched.ErrorCode)
    fuzz::Check(any.ErrorCode == matched.ErrorCode,
                "an error answer raises the same whether its id is checked or not");
  // Errors and refusals end here, as they leave no result to write back.
  if (!any.Result) return;
  fuzz::CheckShape(*any.Result);
  JsonWriter w;
  // The answer's own id is written back. It need not be kCallId, which is why the text is then
  // read without an id check.
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Value(DecodeJsonValue(body)["id"]);
  w.Key("result").Value(*any.Result).EndObject();
  const Outcome again = Decode(w.str(), std::nullopt);
  fuzz::Check(again.Result && *again.Result == *any.Result,
              "a result written back reads as the same result", w.str());
}

void CheckModuleInfo(std::string_view body) {
  const auto info =
      fuzz::Attempt<EServerError>([&] { return DecodeRpcModuleInfo(body, kSource); });
  if (!info) return;
  JsonWriter w;
  w.BeginObject().Key("module").String(info->Module).Key("methods").BeginArray();
  for (const std::string& m : info->Methods) w.String(m);
  w.EndArray().EndObject();
  // Called without Attempt: the text is built from a description already accepted, so a refusal
  // now escapes and ends the run.
  const RpcModuleInfo again = DecodeRpcModuleInfo(w.str(), kSource);
  fuzz::Check(again.Module == info->Module && again.Methods == info->Methods,
              "a module description written back reads the same", w.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body = fuzz::Text(data, size);
  CheckAnswer(body);
  CheckModuleInfo(body);
  return 0;
}
