#pragma once
// The gateway on the network: the platform's HTTP engine hands every request to the gateway,
// and a WebSocket upgrade the gateway allows becomes the browser's socket of its session.
#include <chrono>
#include <memory>

#include "gateway/Gateway.h"
#include "platform/http/HttpServer.h"

namespace mac::gateway {

class GatewayServer {
public:
  GatewayServer(Gateway& gateway, http::ServerSettings settings);
  // Listens; returns the port. Throws std::runtime_error when it cannot.
  int Start();
  void Stop(std::chrono::milliseconds grace);

private:
  void Handle(const std::shared_ptr<http::Exchange>& exchange);

  Gateway& gateway_;
  http::Server server_;
};

}  // namespace mac::gateway
