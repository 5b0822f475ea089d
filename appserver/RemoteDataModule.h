#pragma once
// Remote data module Mac03000.rdmManCheckListAb: its nine methods by name, with their argument
// lists, each call in one database transaction.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/Database.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac::appserver {

inline constexpr const char* kModuleName = "Mac03000.rdmManCheckListAb";

// Wrong argument count or kinds: JSON-RPC -32602.
class BadArguments : public std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// What a method returns: {"status":"ok","data":packet-or-null} or
// {"status":"error","message":...} for a failure the user can act on.
struct MethodResult {
  MethodResult(bool ok = true, std::shared_ptr<const DataPacket> data = nullptr, std::string message = {},
               std::string dataJson = {})
      : Ok(ok), Data(std::move(data)), Message(std::move(message)), DataJson(std::move(dataJson)) {}
  bool Ok = true;
  std::shared_ptr<const DataPacket> Data;  // null for the applies
  std::string Message;
  std::string DataJson;  // the packet as its JSON text, written by the read; Data stays null
};

class RemoteDataModule {
public:
  explicit RemoteDataModule(Database& db) : db_(db) {}

  static const std::vector<std::string>& MethodNames();
  static bool HasMethod(std::string_view name);

  // Raises BadArguments for a wrong argument list; any other exception is the method raising.
  // A call not over by its deadline, or whose answer would pass the database's limits, answers
  // with status error and has stored nothing.
  MethodResult Call(std::string_view method, const std::vector<Variant>& params,
                    Deadline deadline);
  // The same without a deadline (work outside the server: benchmarks, fuzzing).
  MethodResult Call(std::string_view method, const std::vector<Variant>& params);

private:
  Database& db_;
};

}  // namespace mac::appserver
