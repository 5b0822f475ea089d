/*
 * Brings up a throwaway cluster in one temporary directory: PostgreSQL with the demo data, app
 * server instances on loopback ports, and nginx before them over TLS. The constructor keeps that
 * order because each step feeds the next: the instances need the database's URL, and nginx's
 * server list needs their ports. A step that fails leaves its reason in unavailable_ and ends the
 * setup; later restarts report through the same text, so callers check it after each. The
 * processes write their logs into the directory, and the call counts are read back from there.
 */
#include "tests/cluster/LocalCluster.h"

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace mac::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kNginx = "/usr/sbin/nginx";

// A file that cannot be opened gives an empty string, so failure texts can be built from logs that
// may not exist yet.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Goes on searching behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, or the loop would not end; a text that isn't found changes
// nothing.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// "/tmp/x" as the host part of a PostgreSQL URI: the socket directory.
std::string UriHost(const std::string& socketDir) {
  // "/tmp/x" becomes "%2Ftmp%2Fx"; a bare slash would end the host part of the URI.
  std::string out;
  for (char c : socketDir) out += c == '/' ? std::string("%2F") : std::string(1, c);
  return out;
}

bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (ready()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return ready();
}

}  // namespace

// Binding to port 0 lets the system choose a free port, which getsockname then reads. The socket
// is closed again so that the program started next can bind the port itself. Returns 0 when no
// port was obtained.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t length = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

ClusterPrograms ProgramsOfThisBuild() {
  return {MAC_APPSERVER_PROGRAM, MAC_HOST_PROGRAM, MAC_MODULE_FILE, MAC_SOURCE_DIR};
}

LocalCluster::LocalCluster(const ClusterPrograms& programs, int instances) : programs_(programs) {
  if (access(kNginx, X_OK) != 0) {
    unavailable_ = "nginx is not installed";
    return;
  }
  // A writable array, because mkdtemp puts the directory's real name over the X's.
  char pattern[] = "/tmp/mac-cluster-XXXXXX";
  if (!mkdtemp(pattern)) {
    unavailable_ = "cannot create a temporary directory";
    return;
  }
  dir_ = pattern;
  // The database server runs as its own user, which must reach its directory inside.
  chmod(dir_.c_str(), 0755);
  if (!StartPostgres()) return;

  instances_.resize(static_cast<std::size_t>(instances));
  for (int i = 0; i < instances; ++i) {
    // Chosen once and kept across restarts: nginx's server list is written a single time and goes
    // on naming this port.
    instances_[i].Port = FreeLoopbackPort();
    StartInstance(i);
    if (!unavailable_.empty()) return;
  }
  StartNginx();
}

LocalCluster::~LocalCluster() {
  // Stops in the reverse of the starting order, so nothing loses a service it still calls. The
  // directory goes last, since the processes and Run write their logs there.
  nginx_.reset();
  instances_.clear();
  if (postgresStarted_)
    Run("bash " + programs_.SourceDir + "/tests/appserver/postgres-cluster.sh stop " + postgresDir_,
        "stopping PostgreSQL");
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

bool LocalCluster::Run(const std::string& command, const std::string& what) {
  const std::string logged = command + " >>" + dir_ + "/commands.log 2>&1";
  if (std::system(logged.c_str()) == 0) return true;
  // Keeps the first reason; a later failure, often only its consequence, does not replace it.
  if (unavailable_.empty())
    unavailable_ = what + " failed: " + command + "\n" + ReadFile(dir_ + "/commands.log");
  return false;
}

bool LocalCluster::StartPostgres() {
  postgresDir_ = dir_ + "/pg";
  const std::string script = "bash " + programs_.SourceDir + "/tests/appserver/postgres-cluster.sh ";
  if (!Run(script + "start " + postgresDir_, "starting PostgreSQL")) return false;
  // The script can succeed without leaving this file, which is taken to mean that there is no
  // server to start.
  if (!fs::exists(postgresDir_ + "/ready")) {
    unavailable_ = "PostgreSQL's server programs are not installed";
    return false;
  }
  // Set before the database is created, so the destructor stops the server even if one of the next
  // steps fails.
  postgresStarted_ = true;
  if (!Run("createdb -h " + postgresDir_ + " -U mac mac", "creating the database")) return false;
  databaseUrl_ = "postgresql://mac@" + UriHost(postgresDir_) + "/mac";
  return Run(programs_.AppServer + " init-db --db '" + databaseUrl_ + "' --demo",
             "loading the demo data");
}

pid_t LocalCluster::PostgresPid() const {
  // The first line of PostgreSQL's pid file is the server's pid. It is read anew at each call, as
  // a restart changes it; 0 means it could not be read.
  std::ifstream in(postgresDir_ + "/data/postmaster.pid");
  pid_t pid = 0;
  in >> pid;
  return pid;
}

void LocalCluster::RestartPostgres() {
  Run("bash " + programs_.SourceDir + "/tests/appserver/postgres-cluster.sh restart " + postgresDir_,
      "restarting PostgreSQL");
}

// The short timeouts keep one probe from using up the caller's wait, which looks at its limit only
// between probes.
bool LocalCluster::InstanceReady(int port) const {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(1s);
  client.set_read_timeout(2s);
  auto r = client.Get("/ready");
  return r && r->status == 200;
}

void LocalCluster::StartInstance(int i) {
  Instance& instance = instances_[i];
  // The new process starts before the assignment destroys the old ChildProcess, so on a restart
  // the old one must have ended already, or it would still hold the port.
  instance.Process = std::make_unique<ChildProcess>(
      std::vector<std::string>{programs_.AppServer, "serve", "--listen",
                               "127.0.0.1:" + std::to_string(instance.Port), "--db", databaseUrl_,
                               "--threads", "8"},
      LogOf(i));
  // Also stops waiting when the process exits early, so Running is asked again below to tell that
  // from being ready.
  const bool up = WaitFor([&] { return !instance.Process->Running() || InstanceReady(instance.Port); }, 10s);
  if (!up || !instance.Process->Running())
    unavailable_ = "app server instance " + std::to_string(i) + " did not start:\n" + ReadFile(LogOf(i));
}

void LocalCluster::KillInstance(int i) {
  instances_[i].Process->Signal(SIGKILL);
  // Waits for the end, so that the port is free and the log complete when this returns.
  instances_[i].Process->Wait(10s);
}

int LocalCluster::StopInstance(int i) {
  instances_[i].Process->Signal(SIGTERM);
  return instances_[i].Process->Wait(30s).value_or(-1);
}

std::string LocalCluster::InstanceLog(int i) const { return ReadFile(LogOf(i)); }

std::size_t LocalCluster::CallsLogged(int i, const std::string& method) const {
  std::istringstream log(InstanceLog(i));
  std::size_t calls = 0;
  // The spaces on both sides keep a method whose name merely begins with this one from being
  // counted.
  for (std::string line; std::getline(log, line);)
    if (line.find(" " + method + " ") != std::string::npos) ++calls;
  return calls;
}

void LocalCluster::StartNginx() {
  const std::string dir = dir_ + "/nginx";
  if (!Run("bash " + programs_.SourceDir + "/deploy/nginx/make-certificates " + dir,
           "making the certificates"))
    return;
  fs::create_directories(dir + "/tmp");
  nginxPort_ = FreeLoopbackPort();

  // One failed attempt takes an instance out of the choice for a second, after which nginx tries
  // it again; that is how a restarted instance gets calls.
  std::ofstream upstreams(dir + "/upstreams.conf");
  for (const Instance& instance : instances_)
    upstreams << "server 127.0.0.1:" << instance.Port << " max_fails=1 fail_timeout=1s;\n";
  // Closed here so that the whole list is on disk before nginx reads it.
  upstreams.close();

  // Tests the deployed site file with only its paths and listen lines changed. The texts replaced
  // must match that file exactly, spaces included.
  std::string site = ReadFile(programs_.SourceDir + "/deploy/nginx/mac-appserver.conf");
  Replace(site, "/etc/mac-appserver/nginx", dir);
  Replace(site, "    listen [::]:443 ssl;\n", "");
  Replace(site, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(nginxPort_) + " ssl;");
  std::ofstream(dir + "/site.conf") << site;
  fs::copy_file(programs_.SourceDir + "/deploy/nginx/local-nginx.conf", dir + "/nginx.conf");

  // As root, nginx's workers would switch to an unprivileged user that cannot reach the
  // test's directory; they stay with the test's own.
  const std::string globals = geteuid() == 0 ? "daemon off; user root;" : "daemon off;";
  // "daemon off" keeps nginx's master as the direct child, so its pid is the one that gets
  // signalled and waited for.
  nginx_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{kNginx, "-p", dir + "/", "-e", dir + "/error.log", "-c",
                               dir + "/nginx.conf", "-g", globals},
      dir_ + "/nginx.log");
  if (!WaitFor([&] { return !nginx_->Running() || NginxReady(); }, 10s) || !nginx_->Running())
    unavailable_ = "nginx did not start:\n" + ReadFile(dir_ + "/nginx.log") + ReadFile(dir + "/error.log");
}

bool LocalCluster::NginxReady() const {
  // Checks the certificate as the clients will, so one they would refuse shows up as not ready.
  httplib::Client client("https://127.0.0.1:" + std::to_string(nginxPort_));
  client.set_ca_cert_path(CaFile().c_str());
  client.enable_server_certificate_verification(true);
  client.set_connection_timeout(1s);
  client.set_read_timeout(2s);
  auto r = client.Get("/ready");
  return r && r->status == 200;
}

}  // namespace mac::testing
