// The session gateway with real `mac-host --web` sessions: start-up time and memory per
// session, and key-press latency with 1 and with 50 sessions open. Each session logs in,
// loads the page, opens its socket and the check-list screen; a key press is then a character
// typed into the screen's date field or its Backspace, timed from the page's message leaving
// the client to the host's first answer arriving through the gateway.
//   bench_gateway [SESSIONS...]     (default: 1 50)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <boost/beast/http/verb.hpp>

#include "gateway/SessionProcess.h"
#include "tests/gateway/GatewayClient.h"
#include "tests/gateway/Kitchen.h"

namespace {

using namespace mac::gateway;
using namespace mac::gateway::testing;
using Ms = std::chrono::duration<double, std::milli>;
using std::chrono::milliseconds;

constexpr int kF10 = 121, kEnter = 13, kBackspace = 8;
constexpr int kPressesPerSession = 20;

// Takes a copy, so the caller's samples keep their order. The index is p times the count, cut to a
// whole number and held to the last element: with 20 samples, 0.5 picks v[10], 0.95 picks v[19],
// and 1.0 gives 20, which becomes 19, the maximum. The list must not be empty.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

bool OpenScreen(GatewayClient& c) {
  c.Post(KeyMessage(kF10));
  if (!c.Next()) return false;
  c.Post(KeyMessage(kEnter));
  for (int i = 0; i < 50; ++i) {
    const auto m = c.Next();
    if (!m) return false;
    if (m->find("frmManCheckListAb") != std::string::npos) break;
  }
  // Takes in what still arrives for the opened screen, so that no late message passes for the
  // answer to the first timed key press.
  c.Drain(milliseconds(300));
  return true;
}

bool Run(std::size_t sessions) {
  KitchenOptions options;
  options.Planners = {{"cozinha", "0001"}};
  // All sessions log in as the same planner, so the limit per planner must admit every one of
  // them, as must the total.
  options.Limits.PerPlanner = sessions;
  options.Limits.Total = sessions;
  Kitchen kitchen(options);

  std::vector<std::unique_ptr<GatewayClient>> clients;
  std::vector<double> logins, startups;
  for (std::size_t i = 0; i < sessions; ++i) {
    auto c = std::make_unique<GatewayClient>(kitchen.Port());
    const auto begin = std::chrono::steady_clock::now();
    if (!c->LogIn("cozinha", kKitchenPassword)) return false;
    const auto loggedIn = std::chrono::steady_clock::now();
    if (c->Send(boost::beast::http::verb::get, "/").result() != boost::beast::http::status::ok) return false;
    if (!c->Connect() || !c->Next()) return false;
    logins.push_back(Ms(loggedIn - begin).count());
    startups.push_back(Ms(std::chrono::steady_clock::now() - loggedIn).count());
    // Opening the screen comes after both times are stored, so it counts in neither.
    if (!OpenScreen(*c)) return false;
    // Keeps the client until the function returns: earlier sessions stay open while later ones
    // start, and all are open during the presses.
    clients.push_back(std::move(c));
  }

  std::vector<double> presses;
  std::size_t bytes = 0;
  // Each round goes once through all sessions, with one press under way at a time: 50 sessions
  // make 1000 samples.
  for (int round = 0; round < kPressesPerSession; ++round)
    for (auto& c : clients) {
      const auto sent = std::chrono::steady_clock::now();
      // Even rounds type a character and odd rounds erase it, so the text does not grow over the
      // rounds.
      c->Post(round % 2 == 0 ? CharMessage('1') : KeyMessage(kBackspace));
      const auto answer = c->Next();
      if (!answer) return false;
      presses.push_back(Ms(std::chrono::steady_clock::now() - sent).count());
      bytes += answer->size();
      // Messages after the first answer are outside the measured time, and must be gone before
      // this session's next press.
      c->Drain(milliseconds(20));
    }

  ProcessMemory total;
  const auto pids = kitchen.SessionPids();
  for (int pid : pids) {
    const ProcessMemory m = MemoryOf(pid);
    total.Rss += m.Rss, total.Pss += m.Pss, total.Private += m.Private;
  }
  // Joins the number of processes and the bytes in a MiB into one divisor, so each sum below turns
  // directly into MiB per session.
  const double perSession = static_cast<double>(pids.size()) * 1024 * 1024;
  std::printf("%3zu sessions | login (password check) p50 %5.1f ms | start to first state p50 %5.1f ms, max %5.1f ms\n"
              "             | per session with the screen open: Rss %5.1f MiB, Pss %5.1f MiB, private %5.1f MiB\n"
              "             | key press p50 %5.2f ms, p95 %5.2f ms, max %5.2f ms (%zu presses, answers %zu bytes on average)\n",
              sessions, Percentile(logins, 0.5), Percentile(startups, 0.5), Percentile(startups, 1.0),
              static_cast<double>(total.Rss) / perSession, static_cast<double>(total.Pss) / perSession,
              static_cast<double>(total.Private) / perSession, Percentile(presses, 0.5),
              Percentile(presses, 0.95), Percentile(presses, 1.0), presses.size(), bytes / presses.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HostServesTheWeb()) {
    std::fprintf(stderr, "bench_gateway: this mac-host has no browser front end\n");
    return 1;
  }
  std::vector<std::size_t> counts;
  // An argument that is not a number becomes 0, which the loop below reports as a failed run.
  for (int i = 1; i < argc; ++i) counts.push_back(static_cast<std::size_t>(std::atoi(argv[i])));
  if (counts.empty()) counts = {1, 50};
  for (const std::size_t n : counts)
    if (n == 0 || !Run(n)) {
      std::fprintf(stderr, "bench_gateway: the run with %zu sessions failed\n", n);
      return 1;
    }
  return 0;
}
