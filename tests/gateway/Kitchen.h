#pragma once
// A kitchen on loopback for the tests and the benchmark: the real application server over a
// fresh SQLite database with the demo data, a host configuration and local branch database
// for mac-host, a planners file, and the gateway on an ephemeral port starting the real
// `mac-host --web` for each session.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gateway/Gateway.h"
#include "gateway/GatewayServer.h"
#include "tests/hostapp/TempDir.h"
#include "tests/support/TestServer.h"

namespace mac::gateway::testing {

inline constexpr const char* kKitchenPassword = "senha-da-cozinha";

struct KitchenOptions {
  // Each planner's name and branch (one of the demo branches).
  std::vector<std::pair<std::string, std::string>> Planners = {{"maria", "0001"}, {"jose", "0002"}};
  SessionLimits Limits;
  std::size_t MessageLimitBytes = 1024 * 1024;
};

class Kitchen {
public:
  explicit Kitchen(KitchenOptions options = {});
  ~Kitchen();

  int Port() const { return port_; }
  std::vector<int> SessionPids() { return gateway_->SessionProcessIds(); }
  std::string Log() const;
  mac::testing::TestServer& AppServer() { return server_; }

private:
  hostapp::testing::TempDir dir_;
  mac::testing::TestServer server_;
  mutable std::mutex logMutex_;
  std::string log_;
  std::unique_ptr<Gateway> gateway_;
  std::unique_ptr<GatewayServer> front_;  // goes first: the browsers' sockets live on its loops
  int port_ = 0;
};

// Whether this build's mac-host has the browser front end.
bool HostServesTheWeb();

}  // namespace mac::gateway::testing
