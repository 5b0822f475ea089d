// Request bodies as the application server receives them: the envelope and the arguments of
// a call, and the answers the client reads back.
#include <optional>
#include <string>

#include "appserver/JsonRpc.h"
#include "fuzz/PacketChecks.h"
#include "platform/data/JsonWriter.h"
#include "platform/rpc/RpcCodec.h"

namespace {

using namespace mac;
using namespace mac::appserver;

// A request the server refuses gets a documented code, and the client reads the refusal as an
// error with that code.
void CheckRefusal(const RpcError& e) {
  fuzz::Check(e.Code == rpc_code::kParseError || e.Code == rpc_code::kInvalidRequest ||
                  e.Code == rpc_code::kInvalidParams,
              "a refused request gets a parse, envelope or argument error", e.Message);
  const std::string answer = RpcErrorJson(e.Id, e.Code, e.Message);
  try {
    DecodeRpcResponse(answer);
  } catch (const ERpcError& read) {
    fuzz::Check(read.Code() == e.Code, "the client reads a refusal with its code", answer);
    return;
  }
  fuzz::Violated("the client reads a refusal as an error", answer);
}

RpcRequest Reread(const std::string& body) {
  try {
    return ParseRpcRequest(body);
  } catch (const RpcError& e) {
    fuzz::Violated("the server reads the client's request", e.Message + "\n" + body);
  }
}

// The client's encoding of the call that was read is read as the same call; the server's
// answers to it are read by the client as they were sent.
void CheckCall(const RpcRequest& call) {
  for (const Variant& p : call.Params) fuzz::CheckShape(p);
  const bool integerId = call.Id.Type() == VarType::Integer;
  std::string body;
  try {
    body = EncodeRpcRequest(integerId ? call.Id.AsInteger() : 0, call.Method, call.Params);
  } catch (const EConvertError& e) {
    fuzz::Violated("the arguments read can be sent again", e.what());
  }
  const RpcRequest again = Reread(body);
  fuzz::Check(again.Method == call.Method && again.Params == call.Params,
              "a request sent again is read as the same call", body);
  if (integerId) fuzz::Check(again.Id == call.Id, "a request sent again keeps its id", body);

  const std::optional<std::int64_t> id =
      integerId ? std::optional<std::int64_t>(call.Id.AsInteger()) : std::nullopt;
  const Variant refused = DecodeRpcResponse(RpcResultJson(call.Id, MethodResult::Refused(call.Method)), id);
  fuzz::Check(refused["status"] == Variant("error") && refused["message"] == Variant(call.Method),
              "the client reads a status error with its message");
  for (const Variant& p : call.Params) {
    if (p.Type() != VarType::Packet) continue;
    JsonWriter packet;
    packet.Value(p);
    const Variant served = DecodeRpcResponse(RpcResultJson(call.Id, MethodResult::Read(packet.Take())), id);
    fuzz::Check(served["status"] == Variant("ok") && served["data"] == p,
                "the client reads a served packet as the packet");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RpcRequest call;
  try {
    call = ParseRpcRequest(fuzz::Text(data, size));
  } catch (const RpcError& e) {
    CheckRefusal(e);
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  CheckCall(call);
  return 0;
}
