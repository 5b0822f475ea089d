#include "appserver/PlannerMethods.h"

#include "appserver/PlannerReads.h"
#include "appserver/SubGrupoRules.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

namespace {

using namespace method_table;

// A copy over dates reads one leg's rows for each day: a season, not years of them.
constexpr double kMaxCopyDays = 366;

}  // namespace

const std::vector<Method>& PlannerMethods() {
  static const std::vector<Method> methods{
      {"GetAlcanceFaixas", {Arg::Text, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetAlcanceFaixas(sql, S(a, 0), S(a, 1));
         });
       }},
      {"GetSubGrupoDatas",
       {Arg::Text, Arg::Text, Arg::Text, Arg::Text, Arg::Date, Arg::Date, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         const double days = DateOf(D(a, 5)).Value - DateOf(D(a, 4)).Value;
         if (days < 0)
           return MethodResult::Refused("A data final vem antes da data inicial.");
         if (days >= kMaxCopyDays)
           return MethodResult::Refused("O período vai de no máximo 366 dias.");
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetSubGrupoDatas(sql, S(a, 0), S(a, 1), S(a, 2), S(a, 3), D(a, 4), D(a, 5),
                                   S(a, 6));
         });
       }},
      {"GetSubGrupoVoo", {Arg::Text, Arg::Text, Arg::Text, Arg::Date, Arg::Text},
       [](Database& db, const Args& a, const CallContext& call) {
         return OneStatementRead(db, call.CallDeadline, [&](StatementCache& sql) {
           return GetSubGrupoVoo(sql, S(a, 0), S(a, 1), S(a, 2), D(a, 3), S(a, 4));
         });
       }},
      // The rows a copy changes, as a delta of the target rows the preview read: judged and
      // stored exactly as a save on the screen is, in one transaction, so that a row changed
      // since the preview refuses the whole copy.
      {"SetCopiaRegras", {Arg::Delta},
       [](Database& db, const Args& a, const CallContext& call) {
         return Apply(db, SubGrupoApplyRules(), a[0], call);
       }},
  };
  return methods;
}

}  // namespace mac::appserver
