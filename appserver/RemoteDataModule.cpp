/*
 * Answers calls by method name from one static table that pairs each name with its argument kinds
 * and a body. Call finds the entry, checks the arguments against it and runs the body. Reads go
 * through InReadTransaction and saves through Apply; both run on OnSession, which leases the
 * session and recovers it after an exception. Deadline and answer-size failures become error
 * results in Call, while other exceptions travel on to the caller.
 */
#include "appserver/RemoteDataModule.h"

#include <functional>

#include "appserver/CheckListReads.h"
#include "appserver/DeltaResolver.h"
#include "appserver/FlightDateText.h"
#include "appserver/PropVarRules.h"
#include "appserver/SubGrupoRules.h"
#include "appserver/UserMessages.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

namespace {

enum class Arg { Text, Date, Delta };

const char* ArgName(Arg a) {
  switch (a) {
    case Arg::Text: return "um texto";
    case Arg::Date: return "uma data";
    case Arg::Delta: return "um pacote de alterações";
  }
  return "um valor";
}

// Must stay in step with Arg: the kind declared in the table decides which Variant accessor a body
// may use on that argument.
VarType ArgType(Arg a) {
  switch (a) {
    case Arg::Text: return VarType::String;
    case Arg::Date: return VarType::DateTime;
    case Arg::Delta: return VarType::Delta;
  }
  return VarType::Null;
}

using Args = std::vector<Variant>;
using Body = std::function<MethodResult(Database&, const Args&, Deadline)>;

// A body indexes its arguments without checking them, so it may run only after CheckArguments has
// accepted the list against args.
struct Method {
  std::string name;
  std::vector<Arg> args;
  Body body;
};

// Work on a pooled session within the call's deadline. Whatever fails, the session is reset
// and its transaction rolled back before it goes back to the pool; a database error past the
// deadline is the deadline's doing (SQLite interrupted the statement, PostgreSQL cancelled it).
template <typename Work>
MethodResult OnSession(Database& db, TransactionKind kind, Deadline deadline, Work work) {
  // Declared outside the try so that the lease is still held in the handlers. By then unwinding
  // has already destroyed the Transaction made inside work, and Recover runs before the lease
  // ends.
  Database::Lease lease(db, kind, deadline);
  try {
    return work(lease);
  } catch (const soci::soci_error&) {
    lease.Recover();
    // The error itself does not tell a timeout from another failure, so the clock decides: an
    // error before the deadline is rethrown unchanged, one at or after it is reported with the
    // message for the transaction's kind.
    if (CallClock::now() >= deadline)
      throw DeadlineExceeded(kind == TransactionKind::Write ? kWriteDeadlineMessage
                                                            : kReadDeadlineMessage);
    throw;
  } catch (...) {
    lease.Recover();
    throw;
  }
}

// The read returns its answer as finished JSON text, which is moved into DataJson; Data stays
// null. The commit comes before the result is built, so a failing commit raises instead of
// returning rows.
template <typename Read>
MethodResult InReadTransaction(Database& db, Deadline deadline, Read read) {
  return OnSession(db, TransactionKind::Read, deadline, [&](Database::Lease& lease) {
    Transaction tx(lease, db.Kind(), TransactionKind::Read);
    EncodedPacket packet = read(lease.Statements());
    tx.Commit();
    return MethodResult{true, nullptr, {}, std::move(packet.Json)};
  });
}

// Runs a whole delta as one unit: a single ApplyError on any change gives up the entire save, and
// success carries neither data nor message.
MethodResult Apply(Database& db, const ApplyRules& rules, const Variant& delta, Deadline deadline) {
  return OnSession(db, TransactionKind::Write, deadline, [&](Database::Lease& lease) {
    Transaction tx(lease, db.Kind(), TransactionKind::Write);
    try {
      ApplyDelta(lease.Changes(), db.Kind(), rules, delta.AsDelta(), db.Limits(), deadline);
    } catch (const ApplyError& e) {
      // To OnSession this is a normal return, so Recover is not called; the changes made so far
      // are dropped because tx goes out of scope without Commit.
      return MethodResult{false, nullptr, e.Message()};
    }
    // Past the deadline the client may have given up: what it is told failed must not be stored.
    CheckDeadline(deadline, kWriteDeadlineMessage);
    tx.Commit();
    return MethodResult{true, nullptr, {}};
  });
}

// S and D do no bounds or type check of their own; they rely on each index matching the argument
// list declared beside the body.
const std::string& S(const Args& a, std::size_t i) { return a[i].AsString(); }
TDateTime D(const Args& a, std::size_t i) { return a[i].AsDateTime(); }

// Built on the first call and never changed afterwards, so pointers to its entries stay valid for
// the life of the process. A new method needs only an entry here, since the lookup, the argument
// check and MethodNames all read this table. The inner lambdas capture by reference, which holds
// because the transaction finishes before the body returns.
const std::vector<Method>& Methods() {
  static const std::vector<Method> methods{
      {"GetCompanhia", {Arg::Text, Arg::Date, Arg::Text},
       [](Database& db, const Args& a, Deadline deadline) {
         return InReadTransaction(db, deadline, [&](StatementCache& sql) {
           return GetCompanhia(sql, S(a, 0), D(a, 1), S(a, 2));
         });
       }},
      {"GetPesqVoo", {Arg::Text, Arg::Text, Arg::Text, Arg::Date},
       [](Database& db, const Args& a, Deadline deadline) {
         return InReadTransaction(db, deadline, [&](StatementCache& sql) {
           return GetPesqVoo(sql, S(a, 0), S(a, 1), S(a, 2), D(a, 3));
         });
       }},
      {"GetPesqTrecho", {Arg::Text, Arg::Text, Arg::Text, Arg::Date, Arg::Text},
       [](Database& db, const Args& a, Deadline deadline) {
         return InReadTransaction(db, deadline, [&](StatementCache& sql) {
           return GetPesqTrecho(sql, S(a, 0), S(a, 1), S(a, 2), D(a, 3), S(a, 4));
         });
       }},
      {"GetServico", {Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Date},
       [](Database& db, const Args& a, Deadline deadline) {
         return InReadTransaction(db, deadline, [&](StatementCache& sql) {
           return GetServico(sql, S(a, 0), S(a, 1), S(a, 2), S(a, 3), D(a, 4));
         });
       }},
      {"GetSubGrupo", {Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Text},
       [](Database& db, const Args& a, Deadline deadline) {
         // Unlike the other reads, this one receives its date as text. It is parsed before a
         // session is leased, so an unreadable date is answered without occupying the database.
         const auto dtvoo = ReadFlightDateText(S(a, 6));
         if (!dtvoo)
           return MethodResult{false, nullptr,
                               "Data do vôo inválida: \"" + S(a, 6) +
                                   "\"; o servidor de aplicação lê dia, mês e ano, nesta ordem, e a hora "
                                   "se houver; " + advice::kVersions};
         return InReadTransaction(db, deadline, [&](StatementCache& sql) {
           return GetSubGrupo(sql, S(a, 0), S(a, 1), S(a, 2), S(a, 3), S(a, 4), S(a, 5), *dtvoo);
         });
       }},
      {"SetSubGrupo", {Arg::Delta},
       [](Database& db, const Args& a, Deadline deadline) {
         return Apply(db, SubGrupoApplyRules(), a[0], deadline);
       }},
      {"GetPropVarSg", {Arg::Text, Arg::Text},
       [](Database& db, const Args& a, Deadline deadline) {
         return InReadTransaction(db, deadline, [&](StatementCache& sql) {
           return GetPropVarSg(sql, S(a, 0), S(a, 1));
         });
       }},
      {"GetVdPax", {Arg::Text, Arg::Text, Arg::Text},
       [](Database& db, const Args& a, Deadline deadline) {
         // The dialog sends the count in the client's number form: "," or "." may separate.
         std::string text = S(a, 2);
         // "12,5" becomes "12.5", which the fixed point format below reads the same whatever the
         // server's own number settings are. The copy is changed, not the argument, so the error
         // message can quote what the client sent.
         for (char& c : text)
           if (c == ',') c = '.';
         TFormatSettings pointDecimals;
         pointDecimals.DecimalSeparator = '.';
         const auto count = TryStrToFloat(text, pointDecimals);
         if (!count)
           return MethodResult{false, nullptr,
                               "Quantidade de passageiros inválida: \"" + S(a, 2) + "\"."};
         return InReadTransaction(db, deadline, [&](StatementCache& sql) {
           return GetVdPax(sql, S(a, 0), S(a, 1), *count);
         });
       }},
      {"SetPropVarSg", {Arg::Delta},
       [](Database& db, const Args& a, Deadline deadline) {
         return Apply(db, PropVarApplyRules(), a[0], deadline);
       }},
  };
  return methods;
}

// Names are compared exactly, case included. Null means no such method.
const Method* Find(std::string_view name) {
  for (const Method& m : Methods())
    if (m.name == name) return &m;
  return nullptr;
}

// Kinds must match exactly, with no conversion: a text is refused where a date is declared, and a
// null Variant is refused everywhere, since no Arg maps to VarType::Null. Positions in the message
// count from 1.
void CheckArguments(const Method& m, const Args& params) {
  if (params.size() != m.args.size())
    throw BadArguments(m.name + " recebe " + std::to_string(m.args.size()) + " argumentos, não " +
                       std::to_string(params.size()) + "; " + advice::kVersions);
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i].Type() != ArgType(m.args[i]))
      throw BadArguments(m.name + ": o argumento " + std::to_string(i + 1) + " deve ser " +
                         ArgName(m.args[i]) + "; " + advice::kVersions);
}

}  // namespace

const std::vector<std::string>& RemoteDataModule::MethodNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Method& m : Methods()) n.push_back(m.name);
    return n;
  }();
  return names;
}

bool RemoteDataModule::HasMethod(std::string_view name) { return Find(name) != nullptr; }

MethodResult RemoteDataModule::Call(std::string_view method, const std::vector<Variant>& params) {
  // The clock never reaches the largest deadline, so the deadline comparisons in OnSession stay
  // false.
  return Call(method, params, Deadline::max());
}

MethodResult RemoteDataModule::Call(std::string_view method, const std::vector<Variant>& params,
                                    Deadline deadline) {
  const Method* m = Find(method);
  // This and CheckArguments stand outside the try, so a malformed call raises BadArguments rather
  // than returning an error result.
  if (!m) throw BadArguments("Método desconhecido: " + std::string(method) + "; " + advice::kVersions);
  CheckArguments(*m, params);
  try {
    // By the time a handler below runs, OnSession has already recovered the session and given up
    // its lease.
    return m->body(db_, params, deadline);
  } catch (const DeadlineExceeded& e) {
    return MethodResult{false, nullptr, e.Message()};
  } catch (const AnswerTooLarge& e) {
    return MethodResult{false, nullptr, e.Message()};
  }
}

}  // namespace mac::appserver
