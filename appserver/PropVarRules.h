#pragma once
// What SetPropVarSg may do with the passenger ranges of a subgroup: add a range, change its
// final count and quantity, delete it. Two ranges of one subgroup never claim the same
// passenger count.
#include "appserver/DeltaResolver.h"

namespace mac::appserver {

const ApplyRules& PropVarApplyRules();

}  // namespace mac::appserver
