/*
 * Answers a remote call by name: Find looks the name up in two tables, this module's own and the
 * planners', and Call runs the entry it returned. Call first compares the arguments with the
 * entry's list, then hands the body the database, the arguments and a context holding the
 * deadline, the caller's identity and the method's name. Bodies either read through
 * OneStatementRead or save through Apply with a set of rules. Three kinds of database exception
 * become refused results; others leave Call as exceptions.
 */
#include "appserver/RemoteDataModule.h"

#include <functional>
#include <optional>

#include "appserver/AuditReads.h"
#include "appserver/CheckListReads.h"
#include "appserver/DeltaResolver.h"
#include "appserver/FlightDateText.h"
#include "appserver/MethodTable.h"
#include "appserver/PlannerMethods.h"
#include "appserver/PropVarRules.h"
#include "appserver/SubGrupoRules.h"
#include "appserver/UserMessages.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

namespace {

using namespace method_table;

// The argument list of an entry and the indexes in its body describe the same order, so change
// them together. CheckArguments has compared count and kinds before a body runs, which is why the
// bodies index without looking.
const std::vector<Method>& Methods() {
  // Built once and constant from then on, so the pointers Find hands out stay valid between calls.
  static const std::vector<Method> methods{
      {"GetCompanhia", {Arg::Text, Arg::Date, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetCompanhia(sql, S(a, 0), D(a, 1), S(a, 2));
         });
       }},
      {"GetPesqVoo", {Arg::Text, Arg::Text, Arg::Text, Arg::Date},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetPesqVoo(sql, S(a, 0), S(a, 1), S(a, 2), D(a, 3));
         });
       }},
      {"GetPesqTrecho", {Arg::Text, Arg::Text, Arg::Text, Arg::Date, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetPesqTrecho(sql, S(a, 0), S(a, 1), S(a, 2), D(a, 3), S(a, 4));
         });
       }},
      {"GetServico", {Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Date},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetServico(sql, S(a, 0), S(a, 1), S(a, 2), S(a, 3), D(a, 4));
         });
       }},
      {"GetSubGrupo", {Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         // The flight date comes as text here, where the other screen methods declare Arg::Date,
         // so CheckArguments cannot vouch for it. It is parsed before the read starts, and an
         // unreadable one is answered as a refusal quoting what was sent.
         const auto dtvoo = ReadFlightDateText(S(a, 6));
         if (!dtvoo)
           return MethodResult::Refused(
                               "Data do vôo inválida: \"" + S(a, 6) +
                                   "\"; o servidor de aplicação lê dia, mês e ano, nesta ordem, e a hora "
                                   "se houver; " + advice::kVersions);
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetSubGrupo(sql, S(a, 0), S(a, 1), S(a, 2), S(a, 3), S(a, 4), S(a, 5), *dtvoo);
         });
       }},
      {"SetSubGrupo", {Arg::Delta},
       [](Database& db, const Args& a, const CallContext& call) {
         // An apply takes the whole context where a read takes only the deadline: the audit trail
         // records a save under the caller's identity.
         return Apply(db, SubGrupoApplyRules(), a[0], call);
       }},
      {"GetPropVarSg", {Arg::Text, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetPropVarSg(sql, S(a, 0), S(a, 1));
         });
       }},
      {"GetVdPax", {Arg::Text, Arg::Text, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         // The dialog sends the count in the client's number form: "," or "." may separate.
         std::string text = S(a, 2);
         // A comma counts as a decimal mark, not as a thousands mark: "1,5" becomes "1.5" and
         // "1,234" becomes "1.234". The change is made on a copy, so the refusal below still
         // quotes the text as sent.
         for (char& c : text)
           if (c == ',') c = '.';
         // The separator is set explicitly to match the replacement above, so parsing does not
         // hang on the default format.
         TFormatSettings pointDecimals;
         pointDecimals.DecimalSeparator = '.';
         const auto count = TryStrToFloat(text, pointDecimals);
         if (!count)
           return MethodResult::Refused("Quantidade de passageiros inválida: \"" + S(a, 2) + "\".");
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetVdPax(sql, S(a, 0), S(a, 1), *count);
         });
       }},
      {"SetPropVarSg", {Arg::Delta},
       [](Database& db, const Args& a, const CallContext& call) {
         return Apply(db, PropVarApplyRules(), a[0], call);
       }},
      // Beside the nine: the trail of one subgroup, for the module's history.
      {"GetHistoricoSubGrupo",
       {Arg::Text, Arg::Text, Arg::Text, Arg::Date, Arg::Text, Arg::Text, Arg::Text, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetHistoricoSubGrupo(sql, S(a, 0), S(a, 1), S(a, 2), D(a, 3), S(a, 4), S(a, 5),
                                       S(a, 6), S(a, 7));
         });
       }},
  };
  return methods;
}

// The count is compared first because the loop indexes m.args with positions of params. Positions
// in the message start at 1: a wrong kind at index 0 is reported as argument 1.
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
    // Same table order as in Find, so the list shows the screens' methods before the planners'.
    for (const auto* table : {&Methods(), &PlannerMethods()})
      for (const Method& m : *table) n.push_back(m.name);
    return n;
  }();
  return names;
}

// The nine methods of the screens, then the planners' tools beside them.
const RemoteDataModule::Method* RemoteDataModule::Find(std::string_view name) {
  // The search stops at the first match, so a name present in both tables would resolve to the
  // screens' entry.
  for (const auto* table : {&Methods(), &PlannerMethods()})
    for (const Method& m : *table)
      if (m.name == name) return &m;
  return nullptr;
}

MethodResult RemoteDataModule::Call(const Method& method, const std::vector<Variant>& params) {
  // The largest time point stands for no deadline. The defaults of the other overload also apply:
  // wait for a session, and an empty identity.
  return Call(method, params, Deadline::max());
}

MethodResult RemoteDataModule::Call(const Method& method, const std::vector<Variant>& params,
                                    Deadline deadline, SessionWait wait, const CallIdentity& who) {
  // Stays outside the try: a wrong argument list must reach the caller as BadArguments, not as a
  // refused result.
  CheckArguments(method, params);
  // Held until Call returns, so it covers the whole body, whose signature carries no wait mode.
  // With any other mode the optional is empty and nothing is constructed.
  const std::optional<Database::WithoutWaiting> atOnce =
      wait == SessionWait::None ? std::make_optional<Database::WithoutWaiting>() : std::nullopt;
  try {
    // The context refers to the identity and the method's name without copying them, so a body
    // must not keep it after returning.
    return method.body(db_, params, CallContext{deadline, who, method.name});
  } catch (const DeadlineExceeded& e) {
    return MethodResult::Refused(e.Message(), CallTrouble::Deadline);
  } catch (const AnswerTooLarge& e) {
    // No trouble is set, unlike the handlers around it: an answer past the limits comes from what
    // was asked, not from the server's state, and should not raise the operators' counters.
    return MethodResult::Refused(e.Message());
  } catch (const DatabaseReadOnly& e) {
    return MethodResult::Refused(e.Message(), CallTrouble::Database);
  }
}

}  // namespace mac::appserver
