#pragma once
// What every remote method of the server is made of: its name, the kinds of its arguments and
// its body, run on a pooled session within the call's deadline (a write in one transaction).
#include <functional>
#include <string>
#include <vector>

#include "appserver/AuditTrail.h"
#include "appserver/Database.h"
#include "appserver/DeltaResolver.h"
#include "appserver/PacketQuery.h"
#include "appserver/RemoteDataModule.h"
#include "appserver/UserMessages.h"

namespace mac::appserver {

namespace method_table {

enum class Arg { Text, Date, Delta };

inline const char* ArgName(Arg a) {
  switch (a) {
    case Arg::Text: return "um texto";
    case Arg::Date: return "uma data";
    case Arg::Delta: return "um pacote de alterações";
  }
  return "um valor";
}

inline VarType ArgType(Arg a) {
  switch (a) {
    case Arg::Text: return VarType::String;
    case Arg::Date: return VarType::DateTime;
    case Arg::Delta: return VarType::Delta;
  }
  return VarType::Null;
}

using Args = std::vector<Variant>;
using Body = std::function<MethodResult(Database&, const Args&, const CallContext&)>;

}  // namespace method_table

struct RemoteDataModule::Method {
  std::string name;
  std::vector<method_table::Arg> args;
  method_table::Body body;
};

namespace method_table {

using Method = RemoteDataModule::Method;

// Work on a pooled session within the call's deadline. Whatever fails, the session is reset
// and its transaction rolled back before it goes back to the pool; a database error past the
// deadline is the deadline's doing (SQLite interrupted the statement, PostgreSQL cancelled it).
template <typename Work>
MethodResult OnSession(Database& db, TransactionKind kind, Deadline deadline, Work work) {
  Database::Lease lease(db, kind, deadline);
  try {
    return work(lease);
  } catch (const soci::soci_error&) {
    lease.Recover();
    if (CallClock::now() >= deadline)
      throw DeadlineExceeded(kind == TransactionKind::Write ? kWriteDeadlineMessage
                                                            : kReadDeadlineMessage);
    throw;
  } catch (...) {
    lease.Recover();
    throw;
  }
}

// Every read is one SELECT, which both databases run on a snapshot of its own: no BEGIN and
// COMMIT around it, which on PostgreSQL are two round trips more.
template <typename Read>
MethodResult OneStatementRead(Database& db, Deadline deadline, Read read) {
  return OnSession(db, TransactionKind::Read, deadline, [&](Database::Lease& lease) {
    EncodedPacket packet = read(lease.Statements());
    return MethodResult::Read(std::move(packet.Json));
  });
}

// Every change it stores is recorded in the audit trail under the caller's name.
inline MethodResult Apply(Database& db, const ApplyRules& rules, const Variant& delta,
                          const CallContext& call) {
  const Deadline deadline = call.CallDeadline;
  return OnSession(db, TransactionKind::Write, deadline, [&](Database::Lease& lease) {
    Transaction tx(lease, db.Kind(), TransactionKind::Write);
    AuditTrail audit(lease.Changes(), call.Who, call.Method);
    try {
      ApplyDelta(lease.Changes(), db.Kind(), rules, delta.AsDelta(), db.Limits(), deadline, audit);
    } catch (const ApplyError& e) {
      return MethodResult::Refused(e.Message());
    }
    // Past the deadline the client may have given up: what it is told failed must not be stored.
    CheckDeadline(deadline, kWriteDeadlineMessage);
    tx.Commit();
    return MethodResult::Applied();
  });
}

inline const std::string& S(const Args& a, std::size_t i) { return a[i].AsString(); }
inline TDateTime D(const Args& a, std::size_t i) { return a[i].AsDateTime(); }

}  // namespace method_table

}  // namespace mac::appserver
