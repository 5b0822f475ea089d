#pragma once
// The application server: JSON-RPC 2.0 over HTTP/1.1 for remote data module
// Mac03000.rdmManCheckListAb.
//   POST /rpc/Mac03000.rdmManCheckListAb   a call
//   GET  /rpc/<module>                     200 {"module":...,"methods":[...]} or 404
//   GET  /health                           200 {"status":"ok"}: the process answers (liveness)
//   GET  /ready                            200 {"status":"ready","failed":[]} while it should
//                                          take calls, else 503 naming the failed checks:
//                                          "draining", "writer queue full", or the database's
//                                          problem (unreachable, a schema of another version)
// With a token, every request must carry "Authorization: Bearer <token>" (else 401).
// HTTP runs on a few event loop threads (platform/http); calls run on a fixed pool of database
// workers, so that no client, however slow or idle, holds a thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "appserver/CallDispatch.h"
#include "appserver/Database.h"
#include "platform/metrics/MetricsAccess.h"
#include "platform/service/LogWriter.h"

namespace mac::appserver {

struct ServerOptions {
  std::string Host = "127.0.0.1";
  int Port = 8211;                 // 0 picks a free port
  std::string Token;               // empty: no token required (loopback only)
  std::size_t Threads = 8;         // database workers: calls served at once
  std::size_t IoThreads = 0;       // HTTP event loops; 0: one per core the process may run on
  std::size_t MaxConnections = 16384;  // idle keep-alive ones included; 503 past it
  std::size_t BodyLimit = 1 << 20;     // 413 past it, whatever the framing
  std::chrono::milliseconds HeadTimeout{10'000};
  std::chrono::milliseconds BodyTimeout{10'000};
  std::chrono::milliseconds IdleTimeout{15'000};   // between requests of a kept-alive client
  std::chrono::milliseconds WriteTimeout{10'000};
  std::size_t KeepAliveMaxRequests = 10'000;
  // A call's deadline, from the moment its request was read: shorter than the client's timeout,
  // so that a call the client gave up on is over on the server too.
  std::chrono::milliseconds CallTimeout{15'000};
  // /metrics answers loopback peers only, or any peer that has the token.
  metrics::MetricsAccess MetricsAccess = metrics::MetricsAccess::Loopback;
  // One line per call, and the lines of the HTTP engine, in this format; to standard error (in
  // batches) unless a sink is given.
  service::LogFormat LogFormat = service::LogFormat::Text;
  service::LogSink Log;
  CallInterceptor Interceptor;     // for tests: sees every call to a known method first
};

// The cores this process may run on (its CPU affinity, which taskset or a cgroup narrows).
std::size_t AvailableCores();

class AppServer {
public:
  // Raises std::invalid_argument for a non-loopback host without a token.
  AppServer(Database& db, ServerOptions options);
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

  // Binds (raising std::runtime_error when it cannot) and serves on threads of its own;
  // returns the port.
  int Start();
  // From now on /ready answers 503 naming "draining", so that a proxy or a supervisor takes the
  // instance out while it still serves.
  void Drain();
  // Stops accepting; what clients sent until Grace passes is served (a call begun then must end
  // by the end of the grace); a call begun before the stop ends by its own deadline, stored or
  // rolled back, and is answered either way, so that the stop takes at most the longer of Grace
  // and the call timeout. A call still queued after the grace never runs. Without a grace: at
  // once.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0));
  int Port() const { return port_; }

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::mutex stopMutex_;
};

}  // namespace mac::appserver
