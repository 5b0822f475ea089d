/*
 * Builds the drill-down of the check list: airline, flight, leg, service, subgroup and passenger
 * range, where the codes in one packet's rows serve as arguments of the next read. Each read pairs
 * a constant SQL text with a list of values and hands both to the session's StatementCache
 * together with a layout. The values carry no names, so their order must follow the placeholders
 * in the text, and changing one means changing the other. The functions keep no state of their own
 * beyond those constant texts.
 */
#include "appserver/CheckListReads.h"

#include <charconv>

#include "appserver/PacketLayouts.h"
#include "appserver/PacketQuery.h"
#include "appserver/SqlTime.h"

namespace mac::appserver {

namespace {

// Gives the shortest text that reads back as the same double, whatever the locale: 150.0 becomes
// "150" and 2.5 becomes "2.5".
std::string NumberParam(double v) {
  char buf[32];
  // to_chars writes no terminating zero, so the string is cut at the returned end. The shortest
  // form of a double fits well within 32 characters.
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

}  // namespace

EncodedPacket GetCompanhia(StatementCache& sql, const std::string& cdfilial, TDateTime dtvoo,
                        const std::string& sgcia) {
  // EXISTS yields an airline once however many legs match, where a join would repeat it. A null
  // QTPAXPREV does not satisfy the comparison and counts as no passengers.
  static const std::string query =
      "SELECT C.CDCIA, C.SGCIA, C.NMCIA FROM COMPANHIA C"
      " WHERE (:todas = 'T' OR C.SGCIA = :sgcia)"
      "   AND EXISTS (SELECT 1 FROM TRECHO_VOO T"
      "                WHERE T.CDCIA = C.CDCIA AND T.CDFILIAL = :cdfilial"
      "                  AND T.DTVOO >= :inicio AND T.DTVOO < :fim AND T.QTPAXPREV > 0)"
      " ORDER BY C.SGCIA";
  const DayRange day = WholeDay(dtvoo);
  // sgcia is bound twice, first for the test against 'T' and then for the column, so one statement
  // text serves both the single airline and the full list.
  return sql.Write(PesqCiaLayout(), query, {sgcia, sgcia, cdfilial, day.From, day.To});
}

EncodedPacket GetPesqVoo(StatementCache& sql, const std::string& cdfilial, const std::string& sgcia,
                      const std::string& nrvoo, TDateTime dtvoo) {
  // DTVOO is not selected, so DISTINCT merges departures of one number: a flight at 08:00 and
  // 20:00 gives one row. The inner match on the exact DTVOO ties the passengers to a departure
  // within the range. Here "T" works for nrvoo, not for sgcia.
  static const std::string query =
      "SELECT DISTINCT V.CDFILIAL, V.CDCIA, V.NRVOO"
      "  FROM VOO V JOIN COMPANHIA C ON C.CDCIA = V.CDCIA"
      " WHERE V.CDFILIAL = :cdfilial AND C.SGCIA = :sgcia"
      "   AND (:todos = 'T' OR V.NRVOO = :nrvoo)"
      "   AND V.DTVOO >= :inicio AND V.DTVOO < :fim"
      "   AND EXISTS (SELECT 1 FROM TRECHO_VOO T"
      "                WHERE T.CDFILIAL = V.CDFILIAL AND T.CDCIA = V.CDCIA"
      "                  AND T.NRVOO = V.NRVOO AND T.DTVOO = V.DTVOO AND T.QTPAXPREV > 0)"
      " ORDER BY V.NRVOO";
  const DayRange day = WholeDay(dtvoo);
  return sql.Write(PesqVooLayout(), query,
                     {cdfilial, sgcia, nrvoo, nrvoo, day.From, day.To});
}

EncodedPacket GetPesqTrecho(StatementCache& sql, const std::string& cdfilial,
                         const std::string& sgcia, const std::string& nrvoo, TDateTime dtvoo,
                         const std::string& cdtrecho) {
  // Has no passenger condition, so legs with none foreseen are listed too. Rows sort by departure
  // before leg code, and a leg flown twice that day appears twice.
  static const std::string query =
      "SELECT T.CDFILIAL, T.CDCIA, T.NRVOO, T.CDTRECHO, T.TRECHO"
      "  FROM TRECHO_VOO T JOIN COMPANHIA C ON C.CDCIA = T.CDCIA"
      " WHERE T.CDFILIAL = :cdfilial AND C.SGCIA = :sgcia AND T.NRVOO = :nrvoo"
      "   AND T.DTVOO >= :inicio AND T.DTVOO < :fim"
      "   AND (:todos = 'T' OR T.CDTRECHO = :cdtrecho)"
      " ORDER BY T.DTVOO, T.CDTRECHO";
  const DayRange day = WholeDay(dtvoo);
  return sql.Write(PesqTrechoLayout(), query,
                     {cdfilial, sgcia, nrvoo, day.From, day.To, cdtrecho, cdtrecho});
}

// The left joins keep a service whose product or class has no matching row, with a null name or
// abbreviation. The reference stays valid because the string is static.
const std::string& GetServicoQuery() {
  static const std::string query =
      "SELECT S.CDFILIAL, S.CDCIA, S.NRVOO, S.CDTRECHO, S.DTVOO, S.CDSERVICO, S.CDARVPROD,"
      "       P.NMPRODUTO, K.SGCLASSE, S.CDCLASSE, S.QTSERVPREVPROD"
      "  FROM SERVICO_TRECHO S"
      "  JOIN COMPANHIA C ON C.CDCIA = S.CDCIA"
      "  LEFT JOIN PRODUTO P ON P.CDARVPROD = S.CDARVPROD"
      "  LEFT JOIN CLASSE K ON K.CDCLASSE = S.CDCLASSE"
      " WHERE S.CDFILIAL = :cdfilial AND C.SGCIA = :sgcia AND S.NRVOO = :nrvoo"
      "   AND S.CDTRECHO = :cdtrecho AND S.DTVOO >= :inicio AND S.DTVOO < :fim"
      " ORDER BY S.DTVOO, S.CDCLASSE, S.CDSERVICO";
  return query;
}

EncodedPacket GetServico(StatementCache& sql, const std::string& cdfilial, const std::string& sgcia,
                      const std::string& nrvoo, const std::string& cdtrecho, TDateTime dtvoo) {
  const DayRange day = WholeDay(dtvoo);
  return sql.Write(ServicoLayout(), GetServicoQuery(),
                     {cdfilial, sgcia, nrvoo, cdtrecho, day.From, day.To});
}

EncodedPacket GetSubGrupo(StatementCache& sql, const std::string& cdfilial, const std::string& cdcia,
                       const std::string& nrvoo, const std::string& cdtrecho,
                       const std::string& cdclasse, const std::string& cdservico,
                       TDateTime dtvoo) {
  // DTVOO is compared for equality, not as a day: for a flight stored at 14:30, a dtvoo holding
  // just the date finds nothing.
  static const std::string query =
      "SELECT G.CDFILIAL, G.CDCIA, G.NRVOO, G.CDTRECHO, G.CDCLASSE, G.DTVOO, G.CDSERVICO,"
      "       G.CDSUBGRUPO, G.CDARVPROD, P.NMPRODUTO, G.VRPROPAXPROD, G.VRLOADSGPROD,"
      "       G.QTSUBGRUPPROD, G.CONFIGSUBGRUPO, G.IDPROPSGPROD"
      "  FROM SUBGRUPO_SERVICO G LEFT JOIN PRODUTO P ON P.CDARVPROD = G.CDARVPROD"
      " WHERE G.CDFILIAL = :cdfilial AND G.CDCIA = :cdcia AND G.NRVOO = :nrvoo"
      "   AND G.CDTRECHO = :cdtrecho AND G.CDCLASSE = :cdclasse AND G.CDSERVICO = :cdservico"
      "   AND G.DTVOO = :dtvoo"
      " ORDER BY G.CDSUBGRUPO";
  return sql.Write(SubGrupoLayout(), query,
                     {cdfilial, cdcia, nrvoo, cdtrecho, cdclasse, cdservico,
                      ToSqlTimestamp(dtvoo)});
}

EncodedPacket GetPropVarSg(StatementCache& sql, const std::string& cdservico,
                        const std::string& cdsubgrupo) {
  static const std::string query =
      "SELECT CDSERVICO, CDSUBGRUPO, QTPAXINI, QTPAXFIN, QTSUBGRUPO FROM PROPVAR_SUBGRUPO"
      " WHERE CDSERVICO = :cdservico AND CDSUBGRUPO = :cdsubgrupo ORDER BY QTPAXINI";
  return sql.Write(PropVarSgLayout(), query, {cdservico, cdsubgrupo});
}

// With ranges 1 to 50 and 51 to 100, a count of 50 returns the first and 51 the second. A count
// outside them returns no row, and overlapping ranges return several.
EncodedPacket GetVdPax(StatementCache& sql, const std::string& cdservico,
                    const std::string& cdsubgrupo, double count) {
  static const std::string query =
      "SELECT QTPAXINI, QTPAXFIN FROM PROPVAR_SUBGRUPO"
      " WHERE CDSERVICO = :cdservico AND CDSUBGRUPO = :cdsubgrupo"
      "   AND QTPAXINI <= :qtpax AND QTPAXFIN >= :qtpax2 ORDER BY QTPAXINI";
  const std::string n = NumberParam(count);
  return sql.Write(VdQtPaxLayout(), query, {cdservico, cdsubgrupo, n, n});
}

}  // namespace mac::appserver
