#pragma once
// The methods of the planners' tools, beside the nine of the screens: the reach of a
// subgroup's passenger ranges, the target rows of a copy of rules and the copy itself.
#include <vector>

#include "appserver/MethodTable.h"

namespace mac::appserver {

const std::vector<method_table::Method>& PlannerMethods();

}  // namespace mac::appserver
