/*
 * Runs the application server inside the test process and steers it from there. The constructor
 * prepares the database, schema and fixture before the server starts; from then on each
 * intercepted call passes through Intercept, which records it and decides whether a fault answers
 * it. The recorded calls and pending faults are shared between the server's calls and the test, so
 * both sides take mutex_. Stopping discards only the server object: database, port, records and
 * faults stay for Restart.
 */
#include "tests/support/TestServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "appserver/Schema.h"

namespace mac::testing {

namespace {

// Gives -1 for other address families, such as Unix sockets, which matches no real port.
int PortOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return -1;
}

constexpr int kAnyPeer = -1;

// Closes connections without an answer: the sockets whose local port is the server's and whose
// peer port is `remotePort` (any with kAnyPeer). Only shut down, never closed here: the
// server's own thread still owns each descriptor and closes it when it sees the connection end.
void ShutDownConnections(int localPort, int remotePort) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  while (dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    // Besides the standard streams this skips "." and "..", which atoi turns into 0.
    if (fd <= 2) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
    // A test's client sockets live in this process too, but the server's port is their peer port,
    // not their local one, so they are passed over.
    if (PortOf(local) != localPort) continue;
    // The listening socket has the right local port but no peer, so this call fails for it and it
    // is left alone.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
    if (remotePort != kAnyPeer && PortOf(peer) != remotePort) continue;
    shutdown(fd, SHUT_RDWR);
  }
  closedir(fds);
}

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/mac-test-server-XXXXXX";
  // mkdtemp replaces the six X characters in place, so the returned string is the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary directory");
  return pattern;
}

}  // namespace

TestServer::TestServer(const std::string& fixtureSql, TestServerOptions options)
    : options_(std::move(options)) {
  // A client that vanishes must not end the test process while the server writes to it.
  std::signal(SIGPIPE, SIG_IGN);
  std::string url = options_.DatabaseUrl;
  // With a named database dir_ stays empty, and the destructor then removes no files.
  if (url.empty()) {
    dir_ = MakeTempDir();
    dbPath_ = dir_ + "/app.db";
    url = "sqlite:" + dbPath_;
  }
  db_ = std::make_unique<appserver::Database>(appserver::ParseDatabaseAddress(url),
                                              options_.Threads + 1, options_.Limits);
  appserver::CreateSchema(*db_);
  if (!fixtureSql.empty()) appserver::RunSqlScript(*db_, fixtureSql);
  // Port 0 lets the system choose a free one; StartServer stores the port actually obtained.
  StartServer(0);
}

// The order matters: the server uses the database, and the database file lies in the directory.
// The error code overload keeps a failed removal from throwing out of the destructor.
TestServer::~TestServer() {
  Stop();
  db_.reset();
  if (dir_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void TestServer::StartServer(int port) {
  appserver::ServerOptions o;
  o.Host = Host();
  o.Port = port;
  o.Token = options_.Token;
  o.Threads = options_.Threads;
  o.CallTimeout = options_.CallTimeout;
  if (options_.Quiet) o.Log = [](std::string_view) {};
  o.Interceptor = [this](const appserver::CallInfo& call) { return Intercept(call); };
  server_ = std::make_unique<appserver::AppServer>(*db_, std::move(o));
  port_ = server_->Start();
}

appserver::CallFault TestServer::Intercept(const appserver::CallInfo& call) {
  std::lock_guard lock(mutex_);
  calls_.push_back({std::string(call.Method), call.Params});
  const auto it = faults_.find(call.Method);
  if (it == faults_.end()) return {};
  PendingFault& pending = it->second;
  // Copied first because the erase below would leave the reference dangling.
  const Fault fault = pending.fault;
  const std::string message = pending.message;
  // A count of 2 becomes 1 and stays, a count of 1 becomes 0 and is erased. kAlways is -1, so it
  // is never counted down.
  if (pending.remaining > 0 && --pending.remaining == 0) faults_.erase(it);
  switch (fault) {
    case Fault::Raise: return {appserver::CallFault::Kind::Raise, message};
    case Fault::StatusError: return {appserver::CallFault::Kind::StatusError, message};
    case Fault::Drop:
      // The remote port singles out the connection that made this call; other clients stay
      // connected.
      ShutDownConnections(call.LocalPort, call.RemotePort);
      return {appserver::CallFault::Kind::Dropped, {}};
  }
  return {};
}

std::vector<RecordedCall> TestServer::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<RecordedCall> TestServer::CallsOf(std::string_view method) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedCall> out;
  for (const RecordedCall& c : calls_)
    if (c.Method == method) out.push_back(c);
  return out;
}

void TestServer::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

void TestServer::InjectFault(const std::string& method, Fault fault, const std::string& message,
                             int times) {
  // A stored count of 0 would never be counted down in Intercept and so would act like kAlways.
  if (times == 0) return;
  std::lock_guard lock(mutex_);
  // Replaces a fault still pending for the same method; they do not queue up.
  faults_[method] = PendingFault{fault, message, times};
}

void TestServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// Goes straight to the database, so it is neither recorded nor subject to faults.
void TestServer::Execute(const std::string& sql) { appserver::RunSqlScript(*db_, sql); }

std::string TestServer::QueryText(const std::string& sql) {
  soci::session session(db_->Pool());
  std::string value;
  // Passing an indicator lets SOCI report a null here instead of throwing.
  soci::indicator ind = soci::i_null;
  session << sql, soci::into(value, ind);
  return session.got_data() && ind == soci::i_ok ? value : std::string();
}

void TestServer::Stop() {
  // Makes a second Stop harmless, as when the destructor or Restart follows an explicit one.
  if (!server_) return;
  // Clients kept alive would hold the server's threads until their keep-alive runs out;
  // a server that goes down drops them at once.
  ShutDownConnections(port_, kAnyPeer);
  server_->Stop();
  server_.reset();
}

void TestServer::Restart() {
  Stop();
  // port_ still holds the earlier port, so clients configured with it can reconnect unchanged.
  StartServer(port_);
}

}  // namespace mac::testing
