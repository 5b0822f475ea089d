#pragma once
// The real application server (remote data module Mac03000.rdmManCheckListAb) started
// in-process for a test, on an ephemeral 127.0.0.1 port, over a fresh SQLite database in a
// temporary directory (or an empty database the test names) holding the schema and the test's
// fixture.
//
//   mac::testing::TestServer server(R"(
//     INSERT INTO COMPANHIA (CDCIA, SGCIA, NMCIA) VALUES ('0010', 'AZL', 'Azaleia');
//   )");
//   connection.SetHost("127.0.0.1"); connection.SetPort(server.Port());
//   ... drive the screen ...
//   EXPECT_EQ(server.CallsOf("GetCompanhia").size(), 2u);
//   server.InjectFault("SetSubGrupo", TestServer::Fault::StatusError, "Falha simulada");
//
// Calls: every JSON-RPC request naming a method of the module is recorded (method name and
// decoded arguments) before it runs, also when a fault answers it. Requests that are not
// understood (malformed JSON, unknown method) are not recorded.
//
// Faults, per method, until cleared or used up:
//   Fault::Raise        the method raises: JSON-RPC error -32000 with the message
//   Fault::StatusError  the result is {"status":"error","message":<message>}
//   Fault::Drop         the connection is closed without an answer
// A faulted call does not touch the database.
//
// Stop() closes the port and drops the open connections (a server that is down); Restart()
// serves again on the same port over the same database. The destructor stops the server and
// removes the database.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "platform/data/Variant.h"

namespace mac::testing {

struct RecordedCall {
  std::string Method;
  std::vector<Variant> Params;  // texts, dates ({"$date":...}) and delta packets as sent
};

struct TestServerOptions {
  std::string Token;        // when set, requests need "Authorization: Bearer <Token>"
  std::size_t Threads = 4;  // calls served at once
  bool Quiet = true;        // false: the server's call log goes to standard error
  // An empty database to use instead of the temporary SQLite one ("postgresql://...").
  std::string DatabaseUrl = {};
  appserver::CallLimits Limits = {};  // the delta and answer caps
  std::chrono::milliseconds CallTimeout{15000};  // the server's deadline for a call
};

class TestServer {
public:
  enum class Fault { Raise, StatusError, Drop };
  static constexpr int kAlways = -1;

  // The schema, then `fixtureSql` (statements ending with ';' at the end of a line) in one
  // transaction; a failing fixture raises.
  explicit TestServer(const std::string& fixtureSql = {}, TestServerOptions options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  const char* Host() const { return "127.0.0.1"; }
  int Port() const { return port_; }
  std::string DatabasePath() const { return dbPath_; }  // empty for a named database
  appserver::Database& Database() { return *db_; }

  std::vector<RecordedCall> Calls() const;
  std::vector<RecordedCall> CallsOf(std::string_view method) const;
  void ClearCalls();

  // The next `times` calls of `method` (every call with kAlways) get the fault.
  void InjectFault(const std::string& method, Fault fault, const std::string& message = {},
                   int times = kAlways);
  void ClearFaults();

  // Runs statements on the database behind the server's back (another user's change).
  void Execute(const std::string& sql);
  // The first column of the first row as text; empty for no row or a null.
  std::string QueryText(const std::string& sql);

  void Stop();
  void Restart();

private:
  struct PendingFault {
    Fault fault;
    std::string message;
    int remaining;
  };
  appserver::CallFault Intercept(const appserver::CallInfo& call);
  void StartServer(int port);

  TestServerOptions options_;
  std::string dir_;
  std::string dbPath_;
  std::unique_ptr<appserver::Database> db_;
  std::unique_ptr<appserver::AppServer> server_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<RecordedCall> calls_;
  std::map<std::string, PendingFault, std::less<>> faults_;
};

}  // namespace mac::testing
