#pragma once
// An HTTP/1.1 server on a few event loop threads: it accepts connections, reads their requests
// under the settings' limits and deadlines and hands each to one handler (Exchange.h), which
// answers at once or later from another thread. Connections cost memory, not threads: the
// threads are the loops, however many clients there are. It listens on TCP, or on a Unix-domain
// socket under the same rules.
//
//   mac::http::Server server(settings, [](std::shared_ptr<mac::http::Exchange> exchange) {
//     exchange->Reply(mac::http::MakeResponse(mac::http::Status::ok, "text/plain", "hello\n"));
//   });
//   int port = server.Start();
//   ...
//   server.Stop(std::chrono::seconds(10));
#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/http/Exchange.h"
#include "platform/http/ServerSettings.h"

namespace mac::http {

class Server {
public:
  Server(ServerSettings settings, Handler handler);
  // Stops at once (no grace) when still serving.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts the loops; returns the port (0 on a Unix socket). Raises std::runtime_error when it cannot
  // listen. Raises the process's open-file limit as far as the connection cap needs, and
  // lowers the cap to what the limit allows.
  int Start();
  // Stops accepting; idle connections close once ServerSettings::StopIdleLinger has passed
  // without a request; requests under way, and those that come on idle connections meanwhile,
  // get their answers (and their connections close after them) until Grace passes, then every
  // connection is closed. Returns once the loops have ended.
  void Stop(std::chrono::milliseconds grace);

  int Port() const;
  // Connections open now, idle ones included; for tests and monitoring.
  std::size_t OpenConnections() const;
  // The connection cap in force (ServerSettings::MaxConnections, or less when the open-file
  // limit cannot hold that many).
  std::size_t ConnectionCap() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mac::http
