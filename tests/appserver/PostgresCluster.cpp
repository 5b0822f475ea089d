/*
 * Provides PostgreSQL databases for the tests, either from a throwaway cluster under /tmp or from
 * a shared one named by MAC_TEST_POSTGRES_DIR. The constructor finds the server programs, prepares
 * and starts a cluster where needed, and then sets the createdb command; until that is set no
 * database is handed out and the reason tells why. The free functions at the end share one cluster
 * per process, created on first use.
 */
#include "tests/appserver/PostgresCluster.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace mac::testing {

namespace {

namespace fs = std::filesystem;

// Tries the newest version first and accepts a directory only if it has both programs; an empty
// result means none was found.
std::string BinDir() {
  for (const char* version : {"17", "16", "15", "14", "13"}) {
    const std::string dir = std::string("/usr/lib/postgresql/") + version + "/bin";
    if (fs::exists(dir + "/initdb") && fs::exists(dir + "/pg_ctl")) return dir;
  }
  return {};
}

// "/tmp/x" as the host part of a URI.
std::string UriHost(const std::string& socketDir) {
  // A plain slash would end the host part, so /tmp/x becomes %2Ftmp%2Fx.
  std::string out;
  for (char c : socketDir) out += c == '/' ? std::string("%2F") : std::string(1, c);
  return out;
}

}  // namespace

PostgresCluster::PostgresCluster(bool shareable) {
  const std::string bin = BinDir();
  // Under ctest one cluster serves every test process (postgres-cluster.sh).
  if (const char* shared = std::getenv("MAC_TEST_POSTGRES_DIR"); shared && shareable) {
    // This branch returns before the directory and stop command are set, so the destructor leaves
    // the shared cluster alone.
    socketDir_ = shared;
    if (!bin.empty() && fs::exists(socketDir_ + "/ready")) Connect(bin);
    else reason_ = "the shared cluster in " + socketDir_ + " is not running";
    return;
  }
  if (bin.empty()) {
    reason_ = "no PostgreSQL server programs installed";
    return;
  }
  char pattern[] = "/tmp/mac-test-pg-XXXXXX";
  // mkdtemp overwrites the X characters in place, hence the writable array.
  if (!mkdtemp(pattern)) {
    reason_ = "cannot create a temporary directory";
    return;
  }
  dir_ = pattern;
  // PostgreSQL refuses to run as root.
  if (geteuid() == 0) {
    const passwd* pg = getpwnam("postgres");
    if (!pg) {
      reason_ = "running as root and there is no postgres user to run the server as";
      return;
    }
    if (chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
      reason_ = "cannot hand the cluster directory to the postgres user";
      return;
    }
    asUser_ = "runuser -u postgres -- ";
  }
  socketDir_ = dir_;
  const std::string data = dir_ + "/data";
  const std::string init = asUser_ + bin + "/initdb -D " + data +
                           " -A trust -U mac --no-locale -E UTF8 >" + dir_ + "/initdb.log 2>&1";
  // With no listen address the server is reached only through the socket in its own directory.
  start_ = asUser_ + bin + "/pg_ctl -D " + data + " -w -l " + dir_ + "/server.log -o \"-k " +
           dir_ + " -c listen_addresses= -c fsync=off\" start >/dev/null 2>&1";
  if (std::system(init.c_str()) != 0) {
    reason_ = "initdb failed (see " + dir_ + "/initdb.log)";
    return;
  }
  if (!Start()) {
    reason_ = "the PostgreSQL server did not start (see " + dir_ + "/server.log)";
    return;
  }
  // Set only after a successful start, so the destructor does not try to stop a server that never
  // ran.
  stop_ = asUser_ + bin + "/pg_ctl -D " + data + " -w -m fast stop >/dev/null 2>&1";
  Connect(bin);
}

PostgresCluster::~PostgresCluster() {
  if (!stop_.empty()) (void)std::system(stop_.c_str());
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

// Both this and Start return false for a shared cluster, whose commands are empty.
bool PostgresCluster::Stop() { return !stop_.empty() && std::system(stop_.c_str()) == 0; }

bool PostgresCluster::Start() { return !start_.empty() && std::system(start_.c_str()) == 0; }

void PostgresCluster::Connect(const std::string& bin) {
  createdb_ = bin + "/createdb -h " + socketDir_ + " -U mac ";
}

std::string PostgresCluster::FreshDatabase() {
  if (createdb_.empty()) return {};
  // Test processes may share the cluster: the process id keeps their names apart.
  const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  if (std::system((createdb_ + name + " >/dev/null 2>&1").c_str()) != 0) return {};
  return "postgresql://mac@" + UriHost(socketDir_) + "/" + name;
}

namespace {

PostgresCluster& TheCluster() {
  static PostgresCluster cluster(true);  // stopped when the program ends
  return cluster;
}

}  // namespace

std::string FreshPostgresDatabase() { return TheCluster().FreshDatabase(); }

const std::string& PostgresUnavailableReason() { return TheCluster().Reason(); }

}  // namespace mac::testing
