#pragma once
// kCheckListFixture served by the real application server in-process, and a connection to it
// set up as the check-list screen does.
#include <string>

#include "host/Harvesk.h"
#include "host/NetConnection.h"
#include "server/Mac03000Methods.h"
#include "tests/host/ScopedDialogs.h"
#include "tests/support/CheckListFixture.h"
#include "tests/support/TestServer.h"

namespace mac::testing {

class ServerTest {
protected:
  explicit ServerTest(TestServerOptions options = {}) : server(kCheckListFixture, options) {
    HostContext context;
    context.server_host = server.Host();
    context.server_port = server.Port();
    context.server_token = options.Token;
    SetHostContext(context);
    net.SetServerName(rdm::kServerName);
    net.SetThrowException(false);
    // As the screen sets the connection up: the port, then the host, from the host context.
    net.BeforeConnect = [this](TObject*) {
      ++connects;
      net.SetPort(WebPort());
      net.SetHost(WebURL());
    };
  }
  ~ServerTest() { SetHostContext({}); }

  ScopedDialogs dialogs;
  // Members are destroyed in reverse order, so the connection goes before the server it talks to,
  // and the dialogs go last.
  TestServer server;
  TNetConnection net{nullptr};
  int connects = 0;
};

}  // namespace mac::testing
