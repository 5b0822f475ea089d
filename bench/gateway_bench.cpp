// The session gateway with real `mac-host --web` sessions: start-up time and memory per
// session, and key-press latency with 1 and with 50 sessions open. A key press is timed from
// the page's key message leaving the client to the host's answer arriving through the gateway.
//   bench_gateway [SESSIONS...]     (default: 1 50)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <boost/beast/http/verb.hpp>

#include "gateway/SessionProcess.h"
#include "tests/gateway/GatewayClient.h"
#include "tests/gateway/Kitchen.h"

namespace {

using namespace mac::gateway;
using namespace mac::gateway::testing;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kF10 = 121;
constexpr int kPressesPerSession = 20;

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

bool Run(std::size_t sessions) {
  KitchenOptions options;
  options.Planners = {{"cozinha", "0001"}};
  options.Limits.PerPlanner = sessions;
  options.Limits.Total = sessions;
  Kitchen kitchen(options);

  std::vector<std::unique_ptr<GatewayClient>> clients;
  std::vector<double> startups, logins;
  for (std::size_t i = 0; i < sessions; ++i) {
    auto c = std::make_unique<GatewayClient>(kitchen.Port());
    const auto begin = std::chrono::steady_clock::now();
    if (!c->LogIn("cozinha", kKitchenPassword)) return false;
    const auto loggedIn = std::chrono::steady_clock::now();
    if (c->Send(boost::beast::http::verb::get, "/").result() != boost::beast::http::status::ok) return false;
    if (!c->Connect() || !c->Next()) return false;
    logins.push_back(Ms(loggedIn - begin).count());
    startups.push_back(Ms(std::chrono::steady_clock::now() - loggedIn).count());
    clients.push_back(std::move(c));
  }

  std::vector<double> presses;
  for (int round = 0; round < kPressesPerSession; ++round)
    for (auto& c : clients) {
      const auto sent = std::chrono::steady_clock::now();
      c->Post(KeyMessage(kF10));
      if (!c->Next()) return false;
      presses.push_back(Ms(std::chrono::steady_clock::now() - sent).count());
    }

  std::uint64_t memory = 0;
  const auto pids = kitchen.SessionPids();
  for (int pid : pids) memory += ProportionalMemory(pid);
  std::printf("%3zu sessions | login (password check) p50 %6.1f ms | start to first state p50 %6.1f ms, max %6.1f ms"
              " | memory %6.1f MiB per session (Pss) | key press p50 %5.2f ms, p95 %5.2f ms, max %5.2f ms (%zu presses)\n",
              sessions, Percentile(logins, 0.5), Percentile(startups, 0.5), Percentile(startups, 1.0),
              static_cast<double>(memory) / static_cast<double>(pids.size()) / (1024.0 * 1024.0),
              Percentile(presses, 0.5), Percentile(presses, 0.95), Percentile(presses, 1.0), presses.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HostServesTheWeb()) {
    std::fprintf(stderr, "bench_gateway: this mac-host has no browser front end\n");
    return 1;
  }
  std::vector<std::size_t> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(static_cast<std::size_t>(std::atoi(argv[i])));
  if (counts.empty()) counts = {1, 50};
  for (const std::size_t n : counts)
    if (n == 0 || !Run(n)) {
      std::fprintf(stderr, "bench_gateway: the run with %zu sessions failed\n", n);
      return 1;
    }
  return 0;
}
