#pragma once
// The demo content: four kitchens (branches "0001" to "0004", the host's demo FILIAL rows),
// five airlines, flights from the day before `today` to two days after it with one, two or
// three legs, services in three cabin classes, subgroups of every proportion type and the
// passenger ranges of the variable ones. Names are fictional.
#include "appserver/Database.h"
#include "platform/core/Types.h"

namespace mac::appserver {

// True when any table of the check-list holds a row: the demo content would replace them.
bool HoldsCheckListRows(Database& db);

// Replaces whatever the tables hold by the demo content, in one transaction, so that running
// it again brings the dates up to the new day. The audit trail is kept: it is only ever added to.
void LoadDemoData(Database& db, TDateTime today);

}  // namespace mac::appserver
