#pragma once
// The JSON-RPC 2.0 envelope of a remote call: reading a request, writing its answer.
#include <string>
#include <string_view>
#include <vector>

#include "appserver/RemoteDataModule.h"
#include "platform/data/Variant.h"

namespace mac::appserver {

namespace rpc_code {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kMethodRaised = -32000;
}  // namespace rpc_code

struct RpcRequest {
  Variant Id;  // a number or a text, or null
  std::string Method;
  std::vector<Variant> Params;
};

// A request that cannot be served; carries the id when it could be read.
struct RpcError {
  int Code = rpc_code::kInternalError;
  std::string Message;
  Variant Id;
};

// Raises RpcError: -32700 for malformed JSON, -32600 for a wrong envelope (a batch, a missing
// id: every method answers, so notifications are not served), -32602 for arguments that are
// not a list or do not decode.
RpcRequest ParseRpcRequest(std::string_view body);

std::string RpcResultJson(const Variant& id, const MethodResult& result);
std::string RpcErrorJson(const Variant& id, int code, const std::string& message);

}  // namespace mac::appserver
