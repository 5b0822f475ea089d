#pragma once
// The packets of remote data module Mac03000.rdmManCheckListAb, field by field as the screens'
// client data sets declare them: names, types, sizes and order.
#include <vector>

#include "platform/data/Packet.h"

namespace mac::appserver {

using PacketLayout = std::vector<PacketField>;

const PacketLayout& PesqCiaLayout();      // GetCompanhia
const PacketLayout& PesqVooLayout();      // GetPesqVoo
const PacketLayout& PesqTrechoLayout();   // GetPesqTrecho
const PacketLayout& ServicoLayout();      // GetServico
const PacketLayout& SubGrupoLayout();     // GetSubGrupo, delta of SetSubGrupo
const PacketLayout& PropVarSgLayout();    // GetPropVarSg, delta of SetPropVarSg
const PacketLayout& VdQtPaxLayout();      // GetVdPax

}  // namespace mac::appserver
