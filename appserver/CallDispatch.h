#pragma once
// One JSON-RPC call from its request body to its answer: decoding the envelope, the test
// interceptor, running the method and encoding the result or the error, with the outcome its
// log line reports. Independent of how the body arrived.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/Database.h"
#include "appserver/JsonRpc.h"
#include "appserver/RemoteDataModule.h"
#include "platform/data/Variant.h"

namespace mac::appserver {

// A call about to run, as a test's interceptor sees it.
struct CallInfo {
  std::string_view Method;
  const std::vector<Variant>& Params;
  std::string_view RemoteAddress;
  int RemotePort = 0;
  int LocalPort = 0;
};

// What an interceptor makes of a call: run it, or answer with an injected fault.
struct CallFault {
  enum class Kind {
    None,         // run the method
    Raise,        // the method raised Message: JSON-RPC error -32000
    StatusError,  // the method answered {"status":"error","message":Message}
    Dropped,      // the interceptor dropped the connection: write no answer
  };
  Kind What = Kind::None;
  std::string Message;
};

using CallInterceptor = std::function<CallFault(const CallInfo&)>;

// Where a call came from, with the caller headers' values as they arrived (empty: absent).
struct CallPeer {
  std::string_view RemoteAddress;
  int RemotePort = 0;
  int LocalPort = 0;
  std::string_view PlannerHeader;
  std::string_view HostHeader;
};

// The outcome of one call, for its answer and its log line.
struct CallAnswer {
  std::string Body;              // the JSON-RPC answer; empty when Dropped
  std::string Method = "?";      // as the request named it, once it could be read
  std::string Outcome;           // "ok", "error: ...", "rpc-error CODE: ...", "dropped"
  bool Dropped = false;
  CallTrouble Trouble = CallTrouble::None;
};

// The JSON-RPC error answer with its log outcome.
CallAnswer RpcFailureAnswer(const Variant& id, int code, const std::string& message);

// A request body read: the call with its method, or the answer that refuses it.
struct ReadCall {
  RpcRequest Request;
  const RemoteDataModule::Method* Method = nullptr;  // null when refused
  CallAnswer Refusal;
};

class CallDispatch {
public:
  using Clock = std::chrono::steady_clock;
  // InternalLog receives the detail of an unexpected failure, which the client never sees.
  CallDispatch(Database& db, CallInterceptor interceptor,
               std::function<void(const std::string&)> internalLog);

  // Serves one call whose request body is Body; the call must be over by Deadline.
  // Never raises: every failure becomes an answer.
  CallAnswer Dispatch(std::string_view body, const CallPeer& peer, Clock::time_point deadline);
  // The same in two steps: the envelope and the method, then the call.
  static ReadCall Read(std::string_view body);
  CallAnswer Run(const ReadCall& call, const CallPeer& peer, Clock::time_point deadline);
  // A read run only if a pooled session is free at once; nothing when none is, or when the call
  // would write (it has done nothing and can be run later, on a worker).
  std::optional<CallAnswer> TryRun(const ReadCall& call, const CallPeer& peer, Clock::time_point deadline);

private:
  std::optional<CallAnswer> Run(const ReadCall& call, const CallPeer& peer, Clock::time_point deadline,
                                SessionWait wait);

  RemoteDataModule module_;
  CallInterceptor interceptor_;
  std::function<void(const std::string&)> internalLog_;
};

}  // namespace mac::appserver
