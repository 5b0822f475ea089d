/*
 * Supplies the base class that server tests derive from, together with the rows they rely on.
 * Construction starts the server on the fixture, publishes its address and token in the host
 * context, and leaves the connection to pick up port and host from there each time its
 * BeforeConnect handler runs. The host context outlives the object, so the destructor resets it.
 */
#pragma once
// One flight leg on 18/12/2026 with one service and two subgroups, served by the real
// application server in-process, and a connection to it set up as the check-list screen does.
#include <string>

#include "host/Harvesk.h"
#include "host/NetConnection.h"
#include "server/Mac03000Methods.h"
#include "tests/host/ScopedDialogs.h"
#include "tests/support/TestServer.h"

namespace mac::testing {

// The service and both subgroups repeat the leg's key columns, which is what ties them together.
// The subgroups differ on purpose-relevant columns: the first has a null CONFIGSUBGRUPO and
// IDPROPSGPROD 1, the second has 2 in both. Tests assert these values, along with the quantity
// 102, so changing a row here changes their expectations.
inline const char* const kLegFixture = R"(
INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES ('0010', 'AZL', 'Azaleia Linhas Aéreas');
INSERT INTO CLASSE (CDCLASSE, SGCLASSE) VALUES ('0001', 'ECO');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('1010001', 'Refeição quente econômica');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('2020001', 'Frango grelhado');
INSERT INTO PRODUTO (CDARVPROD, NMPRODUTO) VALUES ('2020002', 'Salada de folhas');
INSERT INTO VOO (CDFILIAL, CDCIA, NRVOO, DTVOO) VALUES ('0001', '0010', '1234', '2026-12-18 00:00:00');
INSERT INTO TRECHO_VOO (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, TRECHO, QTPAXPREV) VALUES ('0001', '0010', '1234', '2026-12-18 00:00:00', '0001', 'GRU-GIG', 120);
INSERT INTO SERVICO_TRECHO (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, CDCLASSE, CDSERVICO, CDARVPROD, QTSERVPREVPROD) VALUES ('0001', '0010', '1234', '2026-12-18 00:00:00', '0001', '0001', '0000000101', '1010001', 102);
INSERT INTO SUBGRUPO_SERVICO (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, CDCLASSE, CDSERVICO, CDSUBGRUPO, CDARVPROD, VRPROPAXPROD, VRLOADSGPROD, QTSUBGRUPPROD, CONFIGSUBGRUPO, IDPROPSGPROD) VALUES ('0001', '0010', '1234', '2026-12-18 00:00:00', '0001', '0001', '0000000101', '0000000001', '2020001', 1, 0, 0, NULL, '1');
INSERT INTO SUBGRUPO_SERVICO (CDFILIAL, CDCIA, NRVOO, DTVOO, CDTRECHO, CDCLASSE, CDSERVICO, CDSUBGRUPO, CDARVPROD, VRPROPAXPROD, VRLOADSGPROD, QTSUBGRUPPROD, CONFIGSUBGRUPO, IDPROPSGPROD) VALUES ('0001', '0010', '1234', '2026-12-18 00:00:00', '0001', '0001', '0000000101', '0000000002', '2020002', 1, 0, 0, 2, '2');
)";

class ServerTest {
protected:
  explicit ServerTest(TestServerOptions options = {}) : server(kLegFixture, options) {
    // The context can be filled only now, because the port is known once the server member has
    // started. The server received a copy of the options, so the token can still be read from
    // them.
    HostContext context;
    context.server_host = server.Host();
    context.server_port = server.Port();
    context.server_token = options.Token;
    SetHostContext(context);
    net.SetServerName(rdm::kServerName);
    net.SetThrowException(false);
    // As the screen sets the connection up: the port, then the host, from the host context.
    net.BeforeConnect = [this](TObject*) {
      // Counts the runs of this handler, letting a test tell a reused connection from a new one.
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
