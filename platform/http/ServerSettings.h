#pragma once
// What an HTTP server built on this engine holds its clients to.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/http/RequestReader.h"

namespace mac::http {

struct ServerSettings {
  std::string Host = "127.0.0.1";
  int Port = 0;                      // 0 picks a free port
  // When set, the server listens on this Unix-domain socket instead of Host:Port. A socket
  // file left there by a server that ended without removing it is replaced (any other file is
  // an error), and the file is removed at Stop. Who may connect is the directory's affair.
  std::string UnixPath;
  std::size_t IoThreads = 2;         // each runs an event loop; handlers must never block them
  // Connections open at once, idle ones included; past it a new one is answered 503 and closed.
  std::size_t MaxConnections = 16384;
  ReadLimits Limits;                 // head and body sizes: 431 and 413 past them
  // A new connection must send its whole head within HeadTimeout; a kept-alive one may stay
  // silent IdleTimeout between requests, then has HeadTimeout for the head from its first byte.
  std::chrono::milliseconds HeadTimeout{10'000};
  std::chrono::milliseconds BodyTimeout{10'000};    // from the end of the head
  std::chrono::milliseconds IdleTimeout{15'000};
  std::chrono::milliseconds WriteTimeout{10'000};   // for each answer
  std::size_t MaxRequestsPerConnection = 10'000;     // then the answer closes the connection
  // At Stop an idle kept-alive connection stays open this much longer (or until its idle
  // deadline, when sooner), and a request that comes on it is answered and closes it: a proxy
  // that sent a request just as the server stopped gets its answer, not a closed connection
  // (which it could not retry for a POST). Longer than the proxy's upstream idle timeout.
  std::chrono::milliseconds StopIdleLinger{2'000};
  // Receives one line for each refused request or connection (the client's address, the status
  // and why); none when empty.
  std::function<void(std::string_view line)> Log;
};

}  // namespace mac::http
