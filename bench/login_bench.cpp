// The gateway's logins under attack, on loopback against a real kitchen (the real gateway,
// app server and mac-host sessions), the clients' addresses passed as nginx passes them:
//  - a burst of 200 wrong attempts for one planner sent at once from one address, fresh and
//    right after a failure: how many passwords were checked;
//  - a flood of logins with ever-new unknown names for a few seconds, from 16 addresses (one
//    attacker's) and then from ever-new addresses (many machines'), while the real planner logs
//    in from an address of their own: the planner's login time and whether they got in.
//   bench_login [FLOOD_SECONDS]     (default: 5)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/beast/http/verb.hpp>

#include "tests/gateway/GatewayClient.h"
#include "tests/gateway/Kitchen.h"

namespace {

using namespace mac::gateway;
using namespace mac::gateway::testing;
using Ms = std::chrono::duration<double, std::milli>;
namespace bhttp = boost::beast::http;

constexpr int kBurst = 200;
constexpr int kFloodThreads = 16;
constexpr int kPlannerLogins = 10;

std::map<unsigned, int> Burst(int port) {
  std::mutex m;
  std::map<unsigned, int> statuses;
  // Each attempt comes with a login form of its own, fetched before the burst.
  std::vector<std::unique_ptr<GatewayClient>> clients;
  for (int i = 0; i < kBurst; ++i) {
    clients.push_back(std::make_unique<GatewayClient>(port));
    clients.back()->SetClientAddress("10.0.0.66");
    clients.back()->LoadLoginForm();
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kBurst; ++i)
    threads.emplace_back([&, i] {
      const auto r = clients[i]->TryLogIn("maria", "chute-" + std::to_string(i));
      std::lock_guard lock(m);
      ++statuses[static_cast<unsigned>(r.result_int())];
    });
  for (auto& t : threads) t.join();
  return statuses;
}

void Print(const char* what, const std::map<unsigned, int>& statuses) {
  std::printf("%s:", what);
  for (const auto& [status, n] : statuses) std::printf(" %d x %u", n, status);
  std::printf("  (401 = a password checked)\n");
}

void Flood(Kitchen& kitchen, int floodSeconds, bool newAddresses) {
  std::atomic<bool> flooding{true};
  std::atomic<long> sent{0};
  std::mutex m;
  std::map<unsigned, int> flood;
  std::vector<std::thread> threads;
  for (int t = 0; t < kFloodThreads; ++t)
    threads.emplace_back([&, t] {
      // One login form for the thread's attempts, as an attacker would reuse it.
      GatewayClient c(kitchen.Port());
      c.LoadLoginForm();
      for (int i = 0; flooding; ++i) {
        c.SetClientAddress(newAddresses ? "10." + std::to_string(t + 1) + "." + std::to_string(i / 250 % 250) + "." +
                                              std::to_string(i % 250)
                                        : "10.0.1." + std::to_string(t + 1));
        const auto r = c.TryLogIn(std::string(newAddresses ? "a" : "n") + std::to_string(t) + "x" + std::to_string(i), "chute");
        ++sent;
        std::lock_guard lock(m);
        ++flood[static_cast<unsigned>(r.result_int())];
      }
    });
  std::vector<double> times;
  int admitted = 0;
  const auto floodEnds = std::chrono::steady_clock::now() + std::chrono::seconds(floodSeconds);
  for (int i = 0; i < kPlannerLogins && std::chrono::steady_clock::now() < floodEnds; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 * floodSeconds / kPlannerLogins));
    GatewayClient planner(kitchen.Port());
    planner.SetClientAddress("10.200.0.1");
    // The form is on the planner's screen already: the login is its post.
    planner.LoadLoginForm();
    const auto begin = std::chrono::steady_clock::now();
    const auto r = planner.TryLogIn(newAddresses ? "jose" : "maria", kKitchenPassword);
    times.push_back(Ms(std::chrono::steady_clock::now() - begin).count());
    if (r.result() == bhttp::status::see_other)
      ++admitted;
    else
      std::printf("  the planner's login %d: %u\n", i + 1, r.result_int());
  }
  flooding = false;
  for (auto& t : threads) t.join();
  Print(newAddresses ? "flood of unknown names from ever-new addresses" : "flood of unknown names from 16 addresses", flood);
  std::sort(times.begin(), times.end());
  if (!times.empty())
    std::printf("planner's login under it (%d of %zu admitted, %ld flood requests in %d s): median %.0f ms, max %.0f ms\n",
                admitted, times.size(), sent.load(), floodSeconds, times[times.size() / 2], times.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int floodSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  KitchenOptions options;
  options.Limits.PerPlanner = kPlannerLogins;
  options.Limits.Total = 2 * kPlannerLogins;
  Kitchen kitchen(options);

  Print("burst of 200 wrong attempts at once", Burst(kitchen.Port()));
  Print("burst of 200 right after that failure", Burst(kitchen.Port()));

  Flood(kitchen, floodSeconds, false);
  Flood(kitchen, floodSeconds, true);
  return 0;
}
