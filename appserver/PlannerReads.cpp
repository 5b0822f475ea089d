/*
 * Answers the planners' reads, each with one SELECT written straight to packet text by
 * StatementCache::Write. The two subgroup reads share their column list through SubGrupoRowsWhere
 * and differ in the rows they pick and their order. Query texts are static, so each is built once
 * and finds the same prepared statement in the session's cache. Values are bound by position, so
 * each list must follow the order of the placeholders.
 */
#include "appserver/PlannerReads.h"

#include "appserver/PacketLayouts.h"
#include "appserver/SqlTime.h"

namespace mac::appserver {

namespace {

// Both counts are declared Float, which is why the query casts them to double precision.
const PacketLayout& AlcanceFaixasLayout() {
  static const PacketLayout layout{{"QTTRECHOS", FieldType::Float, 0}, {"QTFILIAIS", FieldType::Float, 0}};
  return layout;
}

// GetSubGrupo's columns, over the rows a WHERE clause of the caller picks.
std::string SubGrupoRowsWhere(const char* where) {
  // The columns must stay in the order of SubGrupoLayout, as they are matched by position. The
  // LEFT JOIN keeps rows whose product is not in PRODUTO, with a null name. The condition is
  // pasted into the text, so it must be constant SQL with placeholders for values.
  return std::string(
             "SELECT G.CDFILIAL, G.CDCIA, G.NRVOO, G.CDTRECHO, G.CDCLASSE, G.DTVOO, G.CDSERVICO,"
             "       G.CDSUBGRUPO, G.CDARVPROD, P.NMPRODUTO, G.VRPROPAXPROD, G.VRLOADSGPROD,"
             "       G.QTSUBGRUPPROD, G.CONFIGSUBGRUPO, G.IDPROPSGPROD"
             "  FROM SUBGRUPO_SERVICO G LEFT JOIN PRODUTO P ON P.CDARVPROD = G.CDARVPROD"
             " WHERE ") +
         where;
}

}  // namespace

// An aggregate without GROUP BY gives one row even when nothing matches, so an unused subgroup
// answers 0 and 0. Five matching rows spread over two branches answer 5 and 2.
EncodedPacket GetAlcanceFaixas(StatementCache& sql, const std::string& cdservico,
                               const std::string& cdsubgrupo) {
  static const std::string query =
      "SELECT CAST(COUNT(*) AS DOUBLE PRECISION), CAST(COUNT(DISTINCT CDFILIAL) AS DOUBLE PRECISION)"
      "  FROM SUBGRUPO_SERVICO"
      " WHERE CDSERVICO = :cdservico AND CDSUBGRUPO = :cdsubgrupo AND IDPROPSGPROD = '3'";
  return sql.Write(AlcanceFaixasLayout(), query, {cdservico, cdsubgrupo});
}

EncodedPacket GetSubGrupoDatas(StatementCache& sql, const std::string& cdfilial,
                               const std::string& cdcia, const std::string& nrvoo,
                               const std::string& cdtrecho, TDateTime inicio, TDateTime fim,
                               const std::string& cdservico) {
  static const std::string query = SubGrupoRowsWhere(
      "G.CDFILIAL = :cdfilial AND G.CDCIA = :cdcia AND G.NRVOO = :nrvoo"
      "   AND G.DTVOO >= :inicio AND G.DTVOO < :fim AND G.CDTRECHO = :cdtrecho"
      "   AND (:todos = 'T' OR G.CDSERVICO = :cdservico)"
      " ORDER BY G.DTVOO, G.CDCLASSE, G.CDSERVICO, G.CDSUBGRUPO");
  return sql.Write(SubGrupoLayout(), query,
                   {cdfilial, cdcia, nrvoo, WholeDay(inicio).From, WholeDay(fim).To, cdtrecho,
                    cdservico, cdservico});
}

EncodedPacket GetSubGrupoVoo(StatementCache& sql, const std::string& cdfilial,
                             const std::string& cdcia, const std::string& nrvoo, TDateTime dtvoo,
                             const std::string& cdservico) {
  static const std::string query = SubGrupoRowsWhere(
      "G.CDFILIAL = :cdfilial AND G.CDCIA = :cdcia AND G.NRVOO = :nrvoo"
      "   AND G.DTVOO >= :inicio AND G.DTVOO < :fim"
      "   AND (:todos = 'T' OR G.CDSERVICO = :cdservico)"
      " ORDER BY G.CDTRECHO, G.CDCLASSE, G.CDSERVICO, G.CDSUBGRUPO");
  // One day's bounds instead of a period, and no leg condition, so the rows of every leg come
  // back, ordered by leg first.
  const DayRange day = WholeDay(dtvoo);
  return sql.Write(SubGrupoLayout(), query,
                   {cdfilial, cdcia, nrvoo, day.From, day.To, cdservico, cdservico});
}

}  // namespace mac::appserver
