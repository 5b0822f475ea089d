#pragma once
// Reads what a remote method returned: {"status":"ok","data":packet|null} or
// {"status":"error","message":"..."}.
#include <memory>

#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac {

// The packet a result carries, kept alive by this handle, so that it can be passed straight
// on: cds->SetData(CheckResultServ(result, true, 0)). A result without data gives an empty
// packet (IsNull true).
class TServerData {
public:
  TServerData();
  explicit TServerData(std::shared_ptr<const DataPacket> packet);
  bool IsNull() const { return null_; }
  const DataPacket& Packet() const { return *packet_; }
  operator const DataPacket&() const { return *packet_; }

private:
  std::shared_ptr<const DataPacket> packet_;
  bool null_;
};

// A result with status error raises EServerError with the server's message when raiseError
// is true (every call of the module), and gives a null packet otherwise. A result that is
// not of that shape always raises EServerError. helpContext is the help topic of the report
// (0: none).
TServerData CheckResultServ(const Variant& result, bool raiseError, int helpContext);

}  // namespace mac
