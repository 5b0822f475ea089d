/*
 * Turns a JSON-RPC request body into an answer and a log outcome. Read parses the envelope and
 * looks the method up, leaving either a method or a ready refusal; the private Run then consults
 * the interceptor, calls the data module and maps what it raises to answers. The public Run and
 * TryRun differ in how they wait for a database session: one waits up to the deadline, the other
 * gives up at once with an empty optional. The ReadCall is taken as const, so a call TryRun
 * declined can be passed to Run unchanged.
 */
#include "appserver/CallDispatch.h"

#include <soci/soci.h>

#include "appserver/JsonRpc.h"
#include "appserver/MemoryRelease.h"
#include "appserver/UserMessages.h"
#include "platform/core/Exceptions.h"

namespace mac::appserver {

CallAnswer RpcFailureAnswer(const Variant& id, int code, const std::string& message) {
  CallAnswer answer;
  answer.Body = RpcErrorJson(id, code, message);
  // OutcomeOf recognises this text by its "rpc-error" prefix, as in "rpc-error -32000: message",
  // so the wording must change in both places together. Method keeps its "?" until a caller fills
  // it in.
  answer.Outcome = "rpc-error " + std::to_string(code) + ": " + message;
  return answer;
}

CallDispatch::CallDispatch(Database& db, CallInterceptor interceptor,
                           std::function<void(const std::string&)> internalLog)
    : module_(db), interceptor_(std::move(interceptor)), internalLog_(std::move(internalLog)) {
  KeepLargeBlocksApart();
}

// Uses no state of the object. A null Method in the result is the sign that Refusal holds the
// answer.
ReadCall CallDispatch::Read(std::string_view body) {
  ReadCall read;
  try {
    read.Request = ParseRpcRequest(body);
  } catch (const RpcError& e) {
    read.Refusal = RpcFailureAnswer(e.Id, e.Code, e.Message);
    return read;
  }
  const RpcRequest& call = read.Request;
  read.Method = RemoteDataModule::Find(call.Method);
  if (!read.Method) {
    read.Refusal = RpcFailureAnswer(call.Id, rpc_code::kMethodNotFound,
                                    "O servidor de aplicação não tem o método " + call.Method +
                                        " do módulo " + kModuleName + "; " + advice::kVersions);
    // The name was readable even though no such method exists, so the log can show it instead of
    // "?".
    read.Refusal.Method = call.Method;
  }
  return read;
}

CallAnswer CallDispatch::Dispatch(std::string_view body, const CallPeer& peer,
                                  Clock::time_point deadline) {
  return Run(Read(body), peer, deadline);
}

CallAnswer CallDispatch::Run(const ReadCall& read, const CallPeer& peer, Clock::time_point deadline) {
  // Dereferenced without a test: this relies on NoFreeSession being raised only under
  // SessionWait::None, since that is the one path that returns nothing.
  return *Run(read, peer, deadline, SessionWait::UntilDeadline);
}

std::optional<CallAnswer> CallDispatch::TryRun(const ReadCall& read, const CallPeer& peer,
                                               Clock::time_point deadline) {
  // An interceptor may hold a call on purpose, which only a worker may wait for.
  if (interceptor_) return std::nullopt;
  return Run(read, peer, deadline, SessionWait::None);
}

std::optional<CallAnswer> CallDispatch::Run(const ReadCall& read, const CallPeer& peer,
                                            Clock::time_point deadline, SessionWait wait) {
  // Refusals leave before the interceptor is asked, so it sees only calls whose method was found.
  if (!read.Method) return read.Refusal;
  const RpcRequest& call = read.Request;
  // Answers are built with "?" as their method; passing each one through here puts the real name
  // in the log line.
  const auto named = [&call](CallAnswer answer) {
    answer.Method = call.Method;
    return answer;
  };
  if (interceptor_) {
    // CallInfo holds views and a reference into the request and the peer, so an interceptor must
    // not keep it after returning.
    const CallFault fault = interceptor_(
        CallInfo{call.Method, call.Params, peer.RemoteAddress, peer.RemotePort, peer.LocalPort});
    switch (fault.What) {
      case CallFault::Kind::None: break;
      case CallFault::Kind::Raise:
        return named(RpcFailureAnswer(call.Id, rpc_code::kMethodRaised, fault.Message));
      case CallFault::Kind::StatusError:
        // This is a successful JSON-RPC answer whose result says the method refused, so its
        // outcome starts with "error". An injected Raise is a protocol error and starts with
        // "rpc-error".
        return named({RpcResultJson(call.Id, MethodResult::Refused(fault.Message)), {},
                      "error: " + fault.Message, false});
      case CallFault::Kind::Dropped: return named({{}, {}, "dropped", true});
    }
  }
  try {
    CallAnswer answer;
    {
      // The result lives in an inner block so that its memory is released once it has been
      // encoded, before the size test below.
      const MethodResult result =
          module_.Call(*read.Method, call.Params, deadline, wait,
                       IdentityFromHeaders(peer.PlannerHeader, peer.HostHeader));
      answer = named({RpcResultJson(call.Id, result), {},
                      result.Ok ? "ok" : "error: " + result.Message, false, result.Trouble});
    }
    // Only large answers are worth the cost of handing memory back; the encoded body itself is
    // still held at this point.
    if (answer.Body.size() >= kLargeAnswerBytes) GiveBackFreeMemory();
    return answer;
  } catch (const NoFreeSession&) {
    // The only empty result: no session was free, and the caller may try the same call again.
    return std::nullopt;
  } catch (const BadArguments& e) {
    return named(RpcFailureAnswer(call.Id, rpc_code::kInvalidParams, e.what()));
  } catch (const soci::soci_error& e) {
    // The database's own text is in English and names its internals: the log keeps it.
    if (internalLog_) internalLog_("database error in " + call.Method + ": " + e.get_error_message());
    CallAnswer answer = named(RpcFailureAnswer(call.Id, rpc_code::kMethodRaised,
                                               std::string("Falha no banco de dados do servidor de aplicação ao executar ") +
                                                   call.Method + "; " + advice::kTryAgain));
    // The outcome text is the same kind as for other raised errors; this mark is what lets a
    // database failure be counted apart.
    answer.Trouble = CallTrouble::Database;
    return answer;
  } catch (const mac::Exception& e) {
    // The platform's conversions say in the user's words which value could not be used.
    return named(RpcFailureAnswer(call.Id, rpc_code::kMethodRaised, e.what()));
  } catch (const std::exception& e) {
    // Last handler, for what the ones above did not take; soci_error is itself a std::exception
    // and so must be caught earlier. The detail goes to the log, if there is one, and the client
    // gets a general text.
    if (internalLog_) internalLog_("internal error in " + call.Method + ": " + e.what());
    return named(RpcFailureAnswer(call.Id, rpc_code::kInternalError,
                                  "Erro interno do servidor de aplicação ao executar " + call.Method +
                                      "; " + advice::kTryAgain));
  }
}

}  // namespace mac::appserver
