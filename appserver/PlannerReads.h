#pragma once
// The reads of the planners' tools beside the screens: how far a subgroup's passenger ranges
// reach, and the stored subgroup rows of the legs a copy of rules may write. Each runs inside
// the caller's transaction on its session's prepared statements, as the screens' reads do.
#include <string>

#include "appserver/PacketQuery.h"
#include "platform/core/Types.h"

namespace mac::appserver {

// The passenger ranges of a service's subgroup are kept once for every leg: the subgroup rows
// that use them (proportion type "3") and the branches of those rows, QTTRECHOS and QTFILIAIS.
EncodedPacket GetAlcanceFaixas(StatementCache& sql, const std::string& cdservico,
                               const std::string& cdsubgrupo);
// The subgroup rows (GetSubGrupo's layout) of one flight leg on every day from `inicio` to
// `fim`, both whole days; `cdservico` "T" for every service. By date, class, service, subgroup.
EncodedPacket GetSubGrupoDatas(StatementCache& sql, const std::string& cdfilial,
                               const std::string& cdcia, const std::string& nrvoo,
                               const std::string& cdtrecho, TDateTime inicio, TDateTime fim,
                               const std::string& cdservico);
// The subgroup rows of every leg of one flight that day; `cdservico` "T" for every service.
// By leg, class, service, subgroup.
EncodedPacket GetSubGrupoVoo(StatementCache& sql, const std::string& cdfilial,
                             const std::string& cdcia, const std::string& nrvoo, TDateTime dtvoo,
                             const std::string& cdservico);

}  // namespace mac::appserver
