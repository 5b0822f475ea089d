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
  // `packet` is a packet value: a decoded result holds its table, a packet built of values
  // those values.
  explicit TServerData(const Variant& packet);
  bool IsNull() const { return null_; }
  const DataPacket& Packet() const;
  operator const DataPacket&() const { return Packet(); }
  // The packet's table, what a data set takes over without copying it.
  std::shared_ptr<const TablePacket> Table() const;

private:
  Variant packet_;
  bool null_;
};

// A result with status error raises EServerError with the server's message when raiseError
// is true (every call of the module), and gives a null packet otherwise. A result that is
// not of that shape always raises EServerError. helpContext is the help topic of the report
// (0: none).
TServerData CheckResultServ(const Variant& result, bool raiseError, int helpContext);

}  // namespace mac
