#include "appserver/PropVarRules.h"

#include <charconv>
#include <cmath>

#include "appserver/PacketLayouts.h"
#include "appserver/PacketQuery.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

namespace {

std::string TextOf(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }
std::string NumberText(const Variant& v) { return v.IsNull() ? "?" : FloatToStr(v.AsFloat()); }

std::string SqlNumber(double v) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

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

void CheckSubGrupoExists(soci::session& sql, const RowValues& row, const std::string& name) {
  const std::string servico = TextOf(row["CDSERVICO"]), subgrupo = TextOf(row["CDSUBGRUPO"]);
  int count = 0;
  sql << "SELECT COUNT(*) FROM SUBGRUPO_SERVICO WHERE CDSERVICO = :s AND CDSUBGRUPO = :g",
      soci::into(count), soci::use(servico), soci::use(subgrupo);
  if (count == 0) throw ApplyError(name + ": sub-grupo não cadastrado.");
}

// Any stored range of the same subgroup sharing a passenger count with this one, the row's
// own stored form excepted. The dialog tests each bound alone, so a new range enclosing a
// stored one would pass it; this check covers the whole range.
void CheckOverlap(soci::session& sql, const RowValues& row, const RowValues* old,
                  const std::string& name) {
  static const std::string query =
      "SELECT QTPAXINI, QTPAXFIN FROM PROPVAR_SUBGRUPO"
      " WHERE CDSERVICO = :s AND CDSUBGRUPO = :g AND QTPAXINI <= :fin AND QTPAXFIN >= :ini"
      "   AND NOT (QTPAXINI = :proprio) ORDER BY QTPAXINI";
  // An insert has no stored form: -1 is no passenger count.
  const std::string own = old ? SqlNumber((*old)["QTPAXINI"].AsFloat()) : "-1";
  const DataPacket hits =
      QueryPacket(sql, VdQtPaxLayout(), query,
                  {TextOf(row["CDSERVICO"]), TextOf(row["CDSUBGRUPO"]),
                   SqlNumber(row["QTPAXFIN"].AsFloat()), SqlNumber(row["QTPAXINI"].AsFloat()),
                   own});
  if (hits.Rows.empty()) return;
  throw ApplyError(name +
                   ": Já existe quantidade de subgrupos cadastrada para o intervalo de "
                   "passageiros informado (faixa de " +
                   NumberText(hits.Rows[0][0]) + " a " + NumberText(hits.Rows[0][1]) + ").");
}

void CheckRange(soci::session& sql, const RowValues& row, const RowValues* old) {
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
