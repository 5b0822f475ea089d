#include "server/RemoteApply.h"

#include <memory>

#include "host/BusyIndicator.h"
#include "host/CheckResultServ.h"
#include "host/NetConnection.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ClientDataSet.h"

namespace mac {

void RemoteApply(TNetConnection& connection, const std::string& method, TClientDataSet& data,
                 const std::string& failureNote) {
  if (data.ChangeCount() == 0) return;
  BusyGuard busy(kBusyApply);
  try {
    const Variant result = connection.AppServer().Call(
        method, {Variant(std::make_shared<const DeltaPacket>(data.Delta()))});
    CheckResultServ(result, true, 0);
    busy.Hide();
    if (data.LogChanges()) data.MergeChangeLog();
  } catch (const EServerError& e) {
    busy.Hide();
    data.CancelUpdates();
    // The planner sees the failure's cause and what became of the change.
    if (failureNote.empty()) throw;
    throw EServerError(e.Message() + "\n" + failureNote);
  } catch (...) {
    // The data is shown as it was once the indicator is gone.
    busy.Hide();
    data.CancelUpdates();
    throw;
  }
}

}  // namespace mac
