/*
 * Sends a data set's pending changes to the server and settles its change log by the outcome,
 * merged on success or cancelled on an exception.
 */
#include "server/RemoteApply.h"

#include <memory>

#include "host/BusyIndicator.h"
#include "host/CheckResultServ.h"
#include "host/NetConnection.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Forms.h"

namespace mac {

void RemoteApply(TNetConnection& connection, const std::string& method, TClientDataSet& data) {
  if (data.ChangeCount() == 0) return;
  ActiveShowAvi(Application().MainForm(), kBusyApply);
  try {
    const Variant result = connection.AppServer().Call(
        method, {Variant(std::make_shared<const DeltaPacket>(data.Delta()))});
    // Comes before the merge, so an exception raised here leads to CancelUpdates instead.
    CheckResultServ(result, true, 0);
    DeactiveShowAvi();
    if (data.LogChanges()) data.MergeChangeLog();
  } catch (...) {
    DeactiveShowAvi();
    data.CancelUpdates();
    throw;
  }
}

}  // namespace mac
