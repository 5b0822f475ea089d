#pragma once
// The remote read: one method's packet into one client data set.
#include <functional>
#include <string>
#include <vector>

#include "host/BusyIndicator.h"
#include "platform/data/Variant.h"

namespace mac {

class TClientDataSet;
class TNetConnection;

// Reads the arguments from the screen; called once the busy indicator is shown.
using TReadArgs = std::function<std::vector<Variant>()>;

// Shows the busy indicator of that kind (kBusyRead, or kBusyApply where a screen says so) over the main window, reads the arguments, calls the
// method, checks its result and loads the packet into the data set, then hides the
// indicator. On any failure the indicator is hidden and the same exception raised again; the
// data set is then left as it was.
void RemoteRead(TNetConnection& connection, const std::string& method, const TReadArgs& args,
                TClientDataSet& target, int busyKind);

// The same without the busy indicator and without handling of failures.
void RemoteReadUnguarded(TNetConnection& connection, const std::string& method,
                         const TReadArgs& args, TClientDataSet& target);

}  // namespace mac
