#include "server/RemoteRead.h"

#include "host/BusyIndicator.h"
#include "host/CheckResultServ.h"
#include "host/NetConnection.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Forms.h"

namespace mac {

void RemoteReadUnguarded(TNetConnection& connection, const std::string& method,
                         const TReadArgs& args, TClientDataSet& target) {
  const Variant result = connection.AppServer().Call(method, args());
  target.SetData(CheckResultServ(result, true, 0));
}

void RemoteRead(TNetConnection& connection, const std::string& method, const TReadArgs& args,
                TClientDataSet& target, int busyKind) {
  ActiveShowAvi(Application().MainForm(), busyKind);
  try {
    RemoteReadUnguarded(connection, method, args, target);
    DeactiveShowAvi();
  } catch (...) {
    DeactiveShowAvi();
    throw;
  }
}

}  // namespace mac
