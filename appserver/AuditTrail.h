#pragma once
// The audit trail (table AUDITORIA): one row for each change a save stores, written on the
// save's session inside its transaction, so that a change rolled back or refused leaves no row.
// Rows are only ever added. A row holds when (UTC), who (planner, calling host and instance),
// the method, the table, the changed row's key columns, and its stored columns before and after
// as JSON objects (null before an insert, after a delete).
//
//   AuditTrail trail(lease.Changes(), identity, "SetSubGrupo");
//   trail.Record("SUBGRUPO_SERVICO", fields, &before, &after);
#include <string>
#include <vector>

#include "appserver/CallIdentity.h"
#include "appserver/ChangeStatements.h"
#include "platform/data/Packet.h"

namespace mac::appserver {

class AuditTrail {
public:
  // Every row recorded through it has the same time: the call's.
  AuditTrail(ChangeStatements& sql, CallIdentity who, std::string method);

  // One stored change of a row of `table`; `fields` name and type the values of `before` and
  // `after` (the row's stored columns), a null pointer stands for no row. A change that leaves
  // the row as it was is not recorded.
  void Record(const std::string& table, const std::vector<PacketField>& fields,
              const PacketRow* before, const PacketRow* after);

  // The row as a JSON object of its columns (dates as "YYYY-MM-DDTHH:MM:SS").
  static std::string RowJson(const std::vector<PacketField>& fields, const PacketRow& row);

private:
  ChangeStatements& sql_;
  CallIdentity who_;
  std::string method_;
  std::string time_;
};

}  // namespace mac::appserver
