#pragma once
// Applies a client data set's delta to one table: all or nothing inside the caller's write
// transaction. An update or delete finds its row by the key and by the original value of every
// column the delta carries (null-safe), so a row that another user changed or removed
// meanwhile matches nothing and the whole apply fails with the concurrency message.
#include <soci/soci.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/Database.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"

namespace mac::appserver {

// A refused apply: reported to the user as a result with status error.
class ApplyError : public Exception {
  using Exception::Exception;
};

inline constexpr const char* kConcurrencyMessage =
    "Registro alterado ou excluído por outro usuário.";

// One row of a delta, read by field name; a field the delta lacks reads as null.
class RowValues {
public:
  RowValues(const DeltaPacket& delta, const PacketRow& row) : delta_(delta), row_(row) {}
  const Variant& operator[](std::string_view field) const;
  bool Has(std::string_view field) const { return delta_.FieldIndex(field) >= 0; }

private:
  const DeltaPacket& delta_;
  const PacketRow& row_;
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
  // READ COMMITTED needs the table locked against other writers (reads go on).
  bool SerializeWrites = false;
  const char* InsertRefused = "";      // messages for the refused operations
  const char* DeleteRefused = "";
  // Names the row in messages, e.g. "Sub-grupo 0002 do serviço 0000000101".
  std::function<std::string(const RowValues&)> RowName;
  // Rules on a row about to be stored (insert, update); raises ApplyError. `old` is null for
  // an insert. Runs after the earlier changes of the same delta have been written.
  std::function<void(soci::session&, const RowValues& row, const RowValues* old)> Check;
};

void ApplyDelta(soci::session& sql, Backend backend, const ApplyRules& rules,
                const DeltaPacket& delta);

}  // namespace mac::appserver
