// GetServico at 64 clients through nginx (TLS, the project's site) with 1, 2 and 4 app server
// instances over one PostgreSQL, beside 64 clients straight to one instance (plain HTTP): calls
// per second, latency percentiles, the processor time each part of the arrangement used and
// how busy the whole machine was, which say where it stops. Every arrangement is stood up anew on loopback and stopped after.
//   bench_cluster [seconds per arrangement, 5 by default]
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/Packet.h"
#include "platform/text/Convert.h"
#include "tests/cluster/CallLoad.h"
#include "tests/cluster/LocalCluster.h"

namespace {

using namespace mac;
using namespace mac::testing;
using namespace std::chrono_literals;

constexpr int kClients = 64;
constexpr const char* kModule = "Mac03000.rdmManCheckListAb";

// Returns empty text when the server answers "ok" and the server's own message otherwise.
std::string ReadServicos(RpcClient& client) {
  const Variant result = client.Call("GetServico", {"0001", "AZL", "4512", "0002", Date()});
  return result["status"].AsString() == "ok" ? "" : result["message"].AsString();
}

// Processor seconds (user + system) of a process and every process below it.
struct ProcessTree {
  // Reads all of /proc once into two maps, then walks up from each process found. Collecting first
  // matters because a child can be listed before its parent.
  static double CpuSeconds(pid_t root) {
    std::map<pid_t, pid_t> parent;
    std::map<pid_t, double> cpu;
    DIR* proc = opendir("/proc");
    while (dirent* e = readdir(proc)) {
      const pid_t pid = std::atoi(e->d_name);
      // atoi gives 0 for entries such as "self" or "meminfo", so only the numbered process
      // directories pass.
      if (pid <= 0) continue;
      std::ifstream in("/proc/" + std::string(e->d_name) + "/stat");
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The command name stands in parentheses and may itself hold spaces or a ')', so fields are
      // counted from the last ')'. A process that ended after it was listed gives empty text and
      // is skipped here.
      const auto close = text.rfind(')');
      if (close == std::string::npos) continue;
      // Skipping ") " makes f[0] the state, f[1] the parent's pid, and f[11] and f[12] the user
      // and system time in clock ticks.
      std::istringstream fields(text.substr(close + 2));
      std::string field;
      std::vector<std::string> f;
      while (fields >> field) f.push_back(field);
      if (f.size() < 13) continue;
      parent[pid] = std::atoi(f[1].c_str());
      cpu[pid] = (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) /
                 static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    closedir(proc);
    double total = 0;
    // A process counts once, when its way up meets root; root meets itself at the first step. With
    // root 500, child 510 and grandchild 520, the walk 520, 510, 500 adds 520's time. A parent
    // missing from the map gives 0 and ends the walk.
    for (const auto& [pid, seconds] : cpu)
      for (pid_t p = pid; p > 1; p = parent.count(p) ? parent[p] : 0)
        if (p == root) {
          total += seconds;
          break;
        }
    return total;
  }
};

// The whole machine's processor time so far, busy and all, in clock ticks (/proc/stat).
struct MachineTime {
  double Busy = 0, Total = 0;
  static MachineTime Now() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    in >> cpu;
    MachineTime t;
    // The first eight columns run from user to steal. The guest columns after them are left out
    // because user and nice already include that time.
    for (int i = 0; i < 8; ++i) {
      double ticks = 0;
      in >> ticks;
      t.Total += ticks;
      if (i != 3 && i != 4) t.Busy += ticks;  // all but idle and waiting for I/O
    }
    return t;
  }
};

// The top process of each part; Nginx stays 0 when the calls go straight to an instance.
struct Parts {
  std::vector<pid_t> AppServers;
  pid_t Nginx = 0;
  pid_t Postgres = 0;
};

// The order is app servers, nginx, PostgreSQL, this process; Measure picks the parts by these
// positions.
std::vector<double> CpuOf(const Parts& parts) {
  double servers = 0;
  for (pid_t p : parts.AppServers) servers += ProcessTree::CpuSeconds(p);
  return {servers, parts.Nginx ? ProcessTree::CpuSeconds(parts.Nginx) : 0.0,
          ProcessTree::CpuSeconds(parts.Postgres), ProcessTree::CpuSeconds(getpid())};
}

void Measure(const char* name, LocalCluster& cluster, bool throughNginx, std::chrono::seconds window) {
  Parts parts;
  for (int i = 0; i < cluster.Instances(); ++i) parts.AppServers.push_back(cluster.InstancePid(i));
  if (throughNginx) parts.Nginx = cluster.NginxPid();
  parts.Postgres = cluster.PostgresPid();

  auto connect = [&]() {
    auto client = throughNginx
                      ? std::make_unique<RpcClient>("127.0.0.1", cluster.NginxPort(), kModule, "",
                                                    RpcTimeouts{}, RpcTls{true, cluster.CaFile()})
                      : std::make_unique<RpcClient>("127.0.0.1", cluster.InstancePort(0), kModule);
    client->Connect();
    return client;
  };
  CallLoad load(kClients, connect, ReadServicos);
  std::this_thread::sleep_for(1s);  // connections made, statements prepared
  // The machine readings sit innermost, so the cost of walking /proc in CpuOf stays out of the
  // machine's busy share.
  const auto from = Clock::now();
  const std::vector<double> before = CpuOf(parts);
  const MachineTime machineBefore = MachineTime::Now();
  std::this_thread::sleep_for(window);
  const MachineTime machineAfter = MachineTime::Now();
  const std::vector<double> after = CpuOf(parts);
  const auto to = Clock::now();
  const std::vector<CallRecord> calls = load.Stop();

  std::vector<double> latencies;
  std::size_t failed = 0;
  for (const CallRecord& c : calls) {
    // Calls that straddle either end of the window are dropped. Failed calls stay in the rate and
    // the percentiles as well as being counted apart.
    if (c.Start < from || c.End > to) continue;
    if (!c.Ok) ++failed;
    latencies.push_back(std::chrono::duration<double, std::milli>(c.End - c.Start).count());
  }
  std::sort(latencies.begin(), latencies.end());
  // Takes the sample at the rank rounded down: with 200 latencies, 0.99 * 199 = 197.01 reads index
  // 197. The empty check also keeps size() - 1 from wrapping.
  const auto at = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
  };
  const double seconds = std::chrono::duration<double>(to - from).count();
  // Ten processor seconds used in a five-second window make 2.00 cores.
  const auto cores = [&](int part) { return (after[part] - before[part]) / seconds; };
  // A share of all processors together: on 8 processors, 4 busy cores show as 50%.
  const double busy = 100 * (machineAfter.Busy - machineBefore.Busy) /
                     (machineAfter.Total - machineBefore.Total);
  std::printf("%-22s %9.0f %8.2f %8.2f %8.2f %6zu   %6.2f %6.2f %6.2f %6.2f %6.0f%%\n", name,
              static_cast<double>(latencies.size()) / seconds, at(0.5), at(0.99), at(0.999), failed,
              cores(0), cores(1), cores(2), cores(3), busy);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::chrono::seconds window(argc > 1 ? std::atoi(argv[1]) : 5);
  std::printf("GetServico, %d clients, %u processors; cores used by each part while measured\n",
              kClients, std::thread::hardware_concurrency());
  // The column widths match the row format in Measure, so the two must change together.
  std::printf("%-22s %9s %8s %8s %8s %6s   %6s %6s %6s %6s %7s\n", "arrangement", "calls/s", "p50 ms",
              "p99 ms", "p99.9 ms", "failed", "server", "nginx", "pg", "client", "machine");
  struct Arrangement {
    const char* Name;
    int Instances;
    bool ThroughNginx;
  };
  for (const Arrangement& a : {Arrangement{"1 instance, direct", 1, false},
                               Arrangement{"nginx TLS, 1 instance", 1, true},
                               Arrangement{"nginx TLS, 2 instances", 2, true},
                               Arrangement{"nginx TLS, 4 instances", 4, true}}) {
    LocalCluster cluster(ProgramsOfThisBuild(), a.Instances);
    if (!cluster.Unavailable().empty()) {
      std::fprintf(stderr, "%s: %s\n", a.Name, cluster.Unavailable().c_str());
      return 1;
    }
    Measure(a.Name, cluster, a.ThroughNginx, window);
  }
  return 0;
}
