#pragma once
// Applies a client data set's delta to one table: all or nothing inside the caller's write
// transaction, in time linear in its changes. An update or delete finds its row by the key and
// by the original value of every column the delta carries (null-safe), so a row that another
// user changed or removed meanwhile matches nothing and the whole apply fails with the
// concurrency message. The rules judge each row as it will be stored: an update's stored row
// with the delta's values over it, so that a field left out of the delta is judged by the
// value it keeps.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/AuditTrail.h"
#include "appserver/CallLimits.h"
#include "appserver/ChangeStatements.h"
#include "appserver/DatabaseAddress.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"

namespace mac::appserver {

// A refused apply: reported to the user as a result with status error.
class ApplyError : public Exception {
  using Exception::Exception;
};

inline constexpr const char* kConcurrencyMessage =
    "Registro alterado ou excluído por outro usuário.";

// One row read by field name; a field it lacks reads as null.
class RowValues {
public:
  RowValues(const std::vector<PacketField>& fields, PacketRow values)
      : fields_(&fields), values_(std::move(values)) {}
  const Variant& operator[](std::string_view field) const;

private:
  const std::vector<PacketField>* fields_;
  PacketRow values_;
};

// What the resolver needs to know of a table and its rules.
struct ApplyRules {
  std::string Table;
  std::vector<PacketField> Layout;     // the data set's fields; the delta may use no other
  std::vector<std::string> Keys;       // key columns: an update may not change them
  std::vector<std::string> Columns;    // fields that are columns of Table (keys included)
  std::vector<std::string> Editable;   // the fields an update may change
  bool AllowInsert = false;
  bool AllowDelete = false;
  // Rules that read other rows of the table (no two ranges overlapping) hold only while no other
  // apply writes it meanwhile: SQLite's write transaction ensures that already, PostgreSQL's
  // READ COMMITTED needs its applies to take turns (reads go on).
  bool SerializeWrites = false;
  const char* InsertRefused = "";      // messages for the refused operations
  const char* DeleteRefused = "";
  // Names the row in messages, e.g. "Sub-grupo 0002 do serviço 0000000101".
  std::function<std::string(const RowValues&)> RowName;
  // Rules on a row about to be stored (insert, update), by the fields of Layout; raises
  // ApplyError. `old` is the delta's original row, null for an insert. Runs after the earlier
  // changes of the same delta have been written.
  std::function<void(ChangeStatements&, const RowValues& row, const RowValues* old)> Check;
};

// Raises ApplyError for a refused delta (more changes than the limits allow among them) and
// DeadlineExceeded once the deadline passes between two changes. Each stored change is
// recorded in the audit trail.
void ApplyDelta(ChangeStatements& sql, Backend backend, const ApplyRules& rules,
                const DeltaPacket& delta, const CallLimits& limits, Deadline deadline,
                AuditTrail& audit);

}  // namespace mac::appserver
