#pragma once
// The JSON-RPC 2.0 texts of a remote call, apart from any transport:
//   request  {"jsonrpc":"2.0","id":7,"method":"GetServico","params":[...]}
//   answer   {"jsonrpc":"2.0","id":7,"result":...}
//         or {"jsonrpc":"2.0","id":7,"error":{"code":-32602,"message":"..."}}
// Parameters and results are variants: texts as strings, dates as {"$date":...}, null as null,
// packets and deltas as their objects.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/data/Variant.h"

namespace mac {

// The server answered the call with a JSON-RPC error; Code() is its code (-32601 unknown
// method, -32602 bad arguments, -32000 the method raised, ...).
class ERpcError : public EServerError {
public:
  ERpcError(const std::string& message, std::int64_t code) : EServerError(message), code_(code) {}
  std::int64_t Code() const { return code_; }

private:
  std::int64_t code_;
};

std::string EncodeRpcRequest(std::int64_t id, std::string_view method,
                             const std::vector<Variant>& params);

// The result of an answer. An error answer raises ERpcError with the server's message; a
// text that is no JSON-RPC answer (or answers another id than `expectedId`) raises
// EServerError saying the answer is invalid. `source` names who answered in those messages,
// as in "servidor de aplicação em 127.0.0.1:8211".
Variant DecodeRpcResponse(std::string_view body, std::optional<std::int64_t> expectedId = {},
                          std::string_view source = "servidor de aplicação");

// What GET /rpc/<ServerName> answers: {"module":"...","methods":["...",...]}.
struct RpcModuleInfo {
  std::string Module;
  std::vector<std::string> Methods;
};
// EServerError (naming `source`) when the text is not of that shape.
RpcModuleInfo DecodeRpcModuleInfo(std::string_view body,
                                  std::string_view source = "servidor de aplicação");

}  // namespace mac
