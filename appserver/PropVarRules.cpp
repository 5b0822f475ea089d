#include "appserver/PropVarRules.h"

#include <cmath>

#include "appserver/PacketLayouts.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

namespace {

std::string TextOf(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }
std::string NumberText(const Variant& v) { return v.IsNull() ? "?" : FloatToStr(v.AsFloat()); }

// The largest count that no neighbouring whole number shares a double with: 2^53 - 1. From
// 2^53 on, a count sent as 2^53 + 1 arrives as 2^53 and would be stored as another number.
constexpr double kLargestExactCount = 9007199254740991.0;

std::string RangeName(const RowValues& row) {
  return "Faixa de " + NumberText(row["QTPAXINI"]) + " a " + NumberText(row["QTPAXFIN"]) +
         " passageiros do sub-grupo " + TextOf(row["CDSUBGRUPO"]) + " do serviço " +
         TextOf(row["CDSERVICO"]);
}

struct CountRule {
  const char* field;
  const char* missing;  // the dialog's own text for an empty value
  const char* what;
};

const CountRule kCounts[] = {
    {"QTPAXINI", "Quantidade inicial de passageiros deve ser informada.",
     "a quantidade inicial de passageiros"},
    {"QTPAXFIN", "Quantidade final de passageiros deve ser informada.",
     "a quantidade final de passageiros"},
    {"QTSUBGRUPO", "Quantidade deve ser informada.", "a quantidade"},
};

void CheckSubGrupoExists(ChangeStatements& sql, const RowValues& row, const std::string& name) {
  static const std::string query =
      "SELECT 1 FROM SUBGRUPO_SERVICO WHERE CDSERVICO = :s AND CDSUBGRUPO = :g LIMIT 1";
  PacketRow found;
  if (!sql.FetchFirst(query, {SqlText(TextOf(row["CDSERVICO"])), SqlText(TextOf(row["CDSUBGRUPO"]))},
                      {FieldType::Integer}, found))
    throw ApplyError(name + ": sub-grupo não cadastrado.");
}

// Any stored range of the same subgroup sharing a passenger count with this one, the row's
// own stored form excepted. The dialog tests each bound alone, so a new range enclosing a
// stored one would pass it; this check covers the whole range. Stored ranges never overlap, so
// ordered by their final count they are ordered by their initial count too: the first one
// ending at or above this range's start is the only one to look at, found through an index in
// time that does not grow with the subgroup's ranges.
void CheckOverlap(ChangeStatements& sql, const RowValues& row, const RowValues* old,
                  const std::string& name) {
  static const std::string query =
      "SELECT QTPAXINI, QTPAXFIN FROM PROPVAR_SUBGRUPO"
      " WHERE CDSERVICO = :s AND CDSUBGRUPO = :g AND QTPAXFIN >= :ini AND QTPAXINI <> :proprio"
      " ORDER BY QTPAXFIN LIMIT 1";
  // An insert has no stored form: -1 is no passenger count.
  const double own = old ? (*old)["QTPAXINI"].AsFloat() : -1.0;
  PacketRow next;
  if (!sql.FetchFirst(query,
                      {SqlText(TextOf(row["CDSERVICO"])), SqlText(TextOf(row["CDSUBGRUPO"])),
                       SqlNumber(row["QTPAXINI"].AsFloat()), SqlNumber(own)},
                      {FieldType::Float, FieldType::Float}, next) ||
      next[0].AsFloat() > row["QTPAXFIN"].AsFloat())
    return;
  throw ApplyError(name +
                   ": Já existe quantidade de subgrupos cadastrada para o intervalo de "
                   "passageiros informado (faixa de " +
                   NumberText(next[0]) + " a " + NumberText(next[1]) + ").");
}

void CheckRange(ChangeStatements& sql, const RowValues& row, const RowValues* old) {
  const std::string name = RangeName(row);
  if (TextOf(row["CDSERVICO"]).empty() || TextOf(row["CDSUBGRUPO"]).empty())
    throw ApplyError(name + ": serviço e sub-grupo devem ser informados.");
  for (const CountRule& rule : kCounts) {
    const Variant& v = row[rule.field];
    if (v.IsNull()) throw ApplyError(name + ": " + rule.missing);
    const double n = v.AsFloat();
    if (n < 0.0 || n != std::floor(n))
      throw ApplyError(name + ": " + rule.what + " deve ser um número inteiro não negativo (" +
                       FloatToStr(n) + ").");
    if (n > kLargestExactCount)
      throw ApplyError(name + ": " + rule.what + " deve ser no máximo 9007199254740991 (" +
                       FloatToStr(n) + ").");
  }
  if (row["QTPAXFIN"].AsFloat() < row["QTPAXINI"].AsFloat())
    throw ApplyError(name +
                     ": Quantidade de passageiros inicial deve ser menor que quantidade de "
                     "passageiros final.");
  if (!old) CheckSubGrupoExists(sql, row, name);
  CheckOverlap(sql, row, old, name);
}

}  // namespace

const ApplyRules& PropVarApplyRules() {
  static const ApplyRules rules{"PROPVAR_SUBGRUPO",
                                PropVarSgLayout(),
                                {"CDSERVICO", "CDSUBGRUPO", "QTPAXINI"},
                                {"CDSERVICO", "CDSUBGRUPO", "QTPAXINI", "QTPAXFIN", "QTSUBGRUPO"},
                                {"QTPAXFIN", "QTSUBGRUPO"},
                                true,
                                true,
                                true,
                                "",
                                "",
                                RangeName,
                                CheckRange};
  return rules;
}

}  // namespace mac::appserver
