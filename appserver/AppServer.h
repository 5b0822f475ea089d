#pragma once
// The application server: JSON-RPC 2.0 over HTTP/1.1 for remote data module
// Mac03000.rdmManCheckListAb.
//   POST /rpc/Mac03000.rdmManCheckListAb   a call
//   GET  /rpc/<module>                     200 {"module":...,"methods":[...]} or 404
//   GET  /health                           200 while the database is reachable, else 503
// With a token, every request must carry "Authorization: Bearer <token>" (else 401).
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "appserver/CallDispatch.h"
#include "appserver/Database.h"

namespace mac::appserver {

using LogSink = std::function<void(std::string_view line)>;

struct ServerOptions {
  std::string Host = "127.0.0.1";
  int Port = 8211;                 // 0 picks a free port
  std::string Token;               // empty: no token required (loopback only)
  std::size_t Threads = 8;         // calls served at once
  std::size_t MaxConnections = 512;  // connection threads; idle keep-alive ones included
  std::size_t BodyLimit = 1 << 20;   // 413 past it
  std::chrono::seconds ReadTimeout{10};
  std::chrono::seconds WriteTimeout{10};
  std::chrono::seconds KeepAliveTimeout{5};
  std::size_t KeepAliveMaxRequests = 1000;
  LogSink Log;                     // one line per call; standard error when empty
  CallInterceptor Interceptor;     // for tests: sees every call to a known method first
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);
// The text with its control characters escaped, fit for one log line.
std::string LogSafe(std::string_view text);
// Compares in time that depends only on the lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

class AppServer {
public:
  // Raises std::invalid_argument for a non-loopback host without a token.
  AppServer(Database& db, ServerOptions options);
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

  // Binds (raising std::runtime_error when it cannot) and serves on a thread of its own;
  // returns the port.
  int Start();
  // Binds and serves on the calling thread until Stop.
  void Run();
  void Stop();
  int Port() const { return port_; }

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread listener_;
  int port_ = 0;
};

}  // namespace mac::appserver
