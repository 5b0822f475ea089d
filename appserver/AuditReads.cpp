/*
 * Reads one subgroup's change history with a single fixed query, whose rows become a packet shaped
 * by the layout and run through the caller's statement cache.
 */
#include "appserver/AuditReads.h"

#include "appserver/SqlTime.h"

namespace mac::appserver {

// Lists the same columns in the same order as the SELECT in GetHistoricoSubGrupo, so change both
// together.
const std::vector<PacketField>& HistoricoSubGrupoLayout() {
  static const std::vector<PacketField> layout{
      {"DTAUDITORIA", FieldType::DateTime, 0}, {"NMPLANEJADOR", FieldType::String, 100},
      {"NMMETODO", FieldType::String, 50},     {"NMTABELA", FieldType::String, 50},
      {"QTPAXINI", FieldType::Float, 0},       {"DSANTES", FieldType::String, 0},
      {"DSDEPOIS", FieldType::String, 0},
  };
  return layout;
}

// The halves of the query ask for different NMTABELA values, so no row can come twice and UNION
// ALL loses nothing. The second half ignores branch, flight, date, leg and class: a range change
// shows up whichever leg is asked about.
EncodedPacket GetHistoricoSubGrupo(StatementCache& sql, const std::string& cdfilial,
                                   const std::string& cdcia, const std::string& nrvoo,
                                   TDateTime dtvoo, const std::string& cdtrecho,
                                   const std::string& cdclasse, const std::string& cdservico,
                                   const std::string& cdsubgrupo) {
  // Two lookups, each through its own index; the key grows with every row, so it orders them
  // as they were written.
  static const std::string query =
      "SELECT DTAUDITORIA, NMPLANEJADOR, NMMETODO, NMTABELA, QTPAXINI, DSANTES, DSDEPOIS FROM ("
      " SELECT * FROM AUDITORIA"
      "  WHERE CDFILIAL = :cdfilial AND CDCIA = :cdcia AND NRVOO = :nrvoo AND DTVOO = :dtvoo"
      "    AND CDTRECHO = :cdtrecho AND CDCLASSE = :cdclasse AND CDSERVICO = :cdservico"
      "    AND CDSUBGRUPO = :cdsubgrupo AND NMTABELA = 'SUBGRUPO_SERVICO'"
      " UNION ALL"
      " SELECT * FROM AUDITORIA"
      "  WHERE CDSERVICO = :cdservico2 AND CDSUBGRUPO = :cdsubgrupo2"
      "    AND NMTABELA = 'PROPVAR_SUBGRUPO') H"
      " ORDER BY IDAUDITORIA DESC";
  // Ten values in placeholder order; service and subgroup are given twice because each half has
  // its own names for them.
  return sql.Write(HistoricoSubGrupoLayout(), query,
                   {cdfilial, cdcia, nrvoo, ToSqlTimestamp(dtvoo), cdtrecho, cdclasse, cdservico,
                    cdsubgrupo, cdservico, cdsubgrupo});
}

}  // namespace mac::appserver
