#include "server/RemoteRead.h"

#include "host/BusyIndicator.h"
#include "host/CheckResultServ.h"
#include "host/NetConnection.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ClientDataSet.h"

namespace mac {

void RemoteReadUnguarded(TNetConnection& connection, const std::string& method,
                         const TReadArgs& args, TClientDataSet& target) {
  const Variant result = connection.AppServer().Call(method, args());
  const TServerData packet = CheckResultServ(result, true, 0);
  try {
    // The data set takes the decoded table over as it is.
    target.SetData(packet.Table());
  } catch (const EDatabaseError&) {
    // The data set names what does not fit in a developer's words; the user needs to know
    // that the answer came but cannot be shown, and whom to tell.
    throw EServerError("Os dados enviados pelo servidor de aplicação (" + method +
                       ") não puderam ser carregados em " + target.Name() +
                       "; o módulo e o servidor de aplicação podem ser de versões diferentes: "
                       "avise o suporte.");
  }
}

void RemoteRead(TNetConnection& connection, const std::string& method, const TReadArgs& args,
                TClientDataSet& target, int busyKind) {
  const BusyGuard busy(busyKind);
  RemoteReadUnguarded(connection, method, args, target);
}

}  // namespace mac
