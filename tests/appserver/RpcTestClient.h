#pragma once
// A plain HTTP client for the server's tests: sends JSON-RPC requests as the platform's
// transport would, and reads the answers with the data layer's JSON reader.
#include <httplib.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac {
// Values print as their JSON form in test failures.
void PrintTo(const Variant& v, std::ostream* os);
}  // namespace mac

namespace mac::testing {

inline constexpr const char* kRpcPath = "/rpc/Mac03000.rdmManCheckListAb";

struct RpcAnswer {
  int Http = 0;        // HTTP status; 0 when no answer came
  Variant Body;        // the decoded JSON answer (null when none)
  std::string Raw;

  bool HasError() const { return !Body["error"].IsNull(); }
  std::int64_t ErrorCode() const { return Body["error"]["code"].AsInteger(); }
  std::string ErrorMessage() const { return Body["error"]["message"].AsString(); }
  std::string Status() const { return Body["result"]["status"].AsString(); }
  std::string Message() const { return Body["result"]["message"].AsString(); }
  // The result's packet; fails the test when the call did not answer status ok with one.
  const DataPacket& Packet() const;
};

class RpcTestClient {
public:
  explicit RpcTestClient(int port, std::string token = {});

  RpcAnswer Call(const std::string& method, const std::vector<Variant>& params);
  // A body sent as it stands, to a path of choice.
  RpcAnswer Post(const std::string& body, const std::string& path = kRpcPath);
  RpcAnswer Get(const std::string& path);

private:
  RpcAnswer Read(const httplib::Result& r);
  httplib::Client http_;
  int nextId_ = 1;
};

// Values of one column of a packet, by field name.
std::vector<Variant> Column(const DataPacket& p, const std::string& field);
std::vector<std::string> TextColumn(const DataPacket& p, const std::string& field);

}  // namespace mac::testing
