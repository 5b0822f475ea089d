#pragma once
// The reads of Mac03000.rdmManCheckListAb. Each runs inside the caller's transaction, on the
// statements its session keeps prepared, and returns the packet of its layout
// (PacketLayouts.h) as its JSON text, written straight from the statement's rows. "T" in
// place of a code selects every row; a date selects the whole day.
// Airline arguments of the lookups are abbreviations (SGCIA); GetSubGrupo receives the airline
// code (CDCIA) of the service row.
#include <string>

#include "appserver/PacketQuery.h"

#include "platform/core/Types.h"

namespace mac::appserver {

// Airlines with passengers foreseen at the branch that day: a leg of one of their flights
// that day has QTPAXPREV > 0.
EncodedPacket GetCompanhia(StatementCache& sql, const std::string& cdfilial, TDateTime dtvoo,
                        const std::string& sgcia);
// Flights of the airline at the branch that day with passengers foreseen, by number.
EncodedPacket GetPesqVoo(StatementCache& sql, const std::string& cdfilial, const std::string& sgcia,
                      const std::string& nrvoo, TDateTime dtvoo);
// Legs of the flight that day, in leg-code order; `cdtrecho` "T" for every leg.
EncodedPacket GetPesqTrecho(StatementCache& sql, const std::string& cdfilial,
                         const std::string& sgcia, const std::string& nrvoo, TDateTime dtvoo,
                         const std::string& cdtrecho);
// The statement GetServico runs, its parameters in the order GetServico binds them:
// branch, airline abbreviation, flight, leg, and the day's range [from, to).
const std::string& GetServicoQuery();
// Services of the leg with product name and class abbreviation, by class and service.
EncodedPacket GetServico(StatementCache& sql, const std::string& cdfilial, const std::string& sgcia,
                      const std::string& nrvoo, const std::string& cdtrecho, TDateTime dtvoo);
// Subgroups of one service row; `dtvoo` is the flight's exact date and time.
EncodedPacket GetSubGrupo(StatementCache& sql, const std::string& cdfilial, const std::string& cdcia,
                       const std::string& nrvoo, const std::string& cdtrecho,
                       const std::string& cdclasse, const std::string& cdservico, TDateTime dtvoo);
// Passenger ranges of a subgroup, by initial count.
EncodedPacket GetPropVarSg(StatementCache& sql, const std::string& cdservico,
                        const std::string& cdsubgrupo);
// The stored ranges of the subgroup whose bounds include the count, both bounds inclusive.
EncodedPacket GetVdPax(StatementCache& sql, const std::string& cdservico,
                    const std::string& cdsubgrupo, double count);

}  // namespace mac::appserver
