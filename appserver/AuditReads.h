#pragma once
// Reads of the audit trail (AuditTrail.h), inside the caller's transaction on the statements
// its session keeps prepared.
#include <string>

#include "appserver/PacketQuery.h"
#include "platform/core/Types.h"
#include "platform/data/Packet.h"

namespace mac::appserver {

// DTAUDITORIA (UTC), NMPLANEJADOR, NMMETODO, NMTABELA, QTPAXINI (null for a subgroup's rule),
// DSANTES, DSDEPOIS.
const std::vector<PacketField>& HistoricoSubGrupoLayout();

// The changes of one subgroup, newest first: its rule on the leg (SUBGRUPO_SERVICO of the leg,
// class, service and subgroup) and its passenger ranges (PROPVAR_SUBGRUPO of the service and
// subgroup). `dtvoo` is the flight's exact date and time.
EncodedPacket GetHistoricoSubGrupo(StatementCache& sql, const std::string& cdfilial,
                                   const std::string& cdcia, const std::string& nrvoo,
                                   TDateTime dtvoo, const std::string& cdtrecho,
                                   const std::string& cdclasse, const std::string& cdservico,
                                   const std::string& cdsubgrupo);

}  // namespace mac::appserver
