#pragma once
// What SetSubGrupo may change: the proportion type IDPROPSGPROD and its parameter
// CONFIGSUBGRUPO of existing subgroup rows; no subgroup is created or removed on the screen.
#include "appserver/DeltaResolver.h"

namespace mac::appserver {

const ApplyRules& SubGrupoApplyRules();

}  // namespace mac::appserver
