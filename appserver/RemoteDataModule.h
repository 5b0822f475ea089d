#pragma once
// Remote data module Mac03000.rdmManCheckListAb: its nine methods by name, with their argument
// lists, and beside them the planners' tools and the read of the audit trail; each apply in one
// database transaction, each read one statement.
#include <string>
#include <string_view>
#include <vector>

#include "appserver/CallIdentity.h"
#include "appserver/Database.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac::appserver {

inline constexpr const char* kModuleName = "Mac03000.rdmManCheckListAb";

// Wrong argument count or kinds: JSON-RPC -32602.
class BadArguments : public std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A call that failed through the server's state rather than its arguments or the user's data,
// for the operators' counters.
enum class CallTrouble {
  None,
  Database,  // the database refused a statement, or can only be read
  Deadline,  // the call was not over by its deadline
};

// What a method returns: {"status":"ok","data":packet-or-null} or
// {"status":"error","message":...} for a failure the user can act on.
struct MethodResult {
  static MethodResult Read(std::string packetJson) { return {true, {}, std::move(packetJson)}; }
  static MethodResult Applied() { return {true, {}, {}}; }
  static MethodResult Refused(std::string message, CallTrouble trouble = CallTrouble::None) {
    return {false, std::move(message), {}, trouble};
  }
  bool Ok = true;
  std::string Message;
  std::string DataJson;  // a read's packet as its JSON text; empty for the applies (null)
  CallTrouble Trouble = CallTrouble::None;
};

// What a method's body knows of its call.
struct CallContext {
  Deadline CallDeadline;
  const CallIdentity& Who;
  const std::string& Method;
};

class RemoteDataModule {
public:
  explicit RemoteDataModule(Database& db) : db_(db) {}

  struct Method;  // a method of the module, with its argument list
  static const std::vector<std::string>& MethodNames();
  // Null when the module has no method of that name.
  static const Method* Find(std::string_view name);

  // Raises BadArguments for a wrong argument list; any other exception is the method raising.
  // A call not over by its deadline, or whose answer would pass the database's limits, answers
  // with status error and has stored nothing. With SessionWait::None, a call that finds no
  // pooled session free, or that would write, raises NoFreeSession before it has done anything.
  // What a save stores is recorded in the audit trail under `who`.
  MethodResult Call(const Method& method, const std::vector<Variant>& params, Deadline deadline,
                    SessionWait wait = SessionWait::UntilDeadline, const CallIdentity& who = {});
  // The same without a deadline (work outside the server: benchmarks, fuzzing).
  MethodResult Call(const Method& method, const std::vector<Variant>& params);

private:
  Database& db_;
};

}  // namespace mac::appserver
