/*
 * Drops unconfirmed edits and inserts among a component's data sets, leaving those in other states
 * alone.
 */
#include "host/CancelPendingEdits.h"

#include "platform/data/DataSet.h"

namespace mac {

void CancelPendingEdits(TComponent& screen) {
  for (TComponent* c : screen.Components())
    if (auto* ds = dynamic_cast<TDataSet*>(c); ds && (ds->State() == dsEdit || ds->State() == dsInsert))
      ds->Cancel();
}

}  // namespace mac
