#pragma once
// A PostgreSQL cluster of the test run's own: made with initdb in a temporary directory (as
// the "postgres" user when the tests run as root, since the server refuses to run as root),
// listening only on a Unix socket in that directory, stopped when the test program ends.
// Under ctest the cluster that postgres-cluster.sh started (MAC_TEST_POSTGRES_DIR) is shared.
#include <string>

namespace mac::testing {

// A cluster as above; a test that stops and starts the server (a database restart) makes one
// of its own rather than sharing the test run's.
class PostgresCluster {
public:
  // Starts a cluster of its own, or with `shareable` joins the test run's when there is one.
  explicit PostgresCluster(bool shareable = false);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // The URL of a fresh, empty database; empty when the cluster is not running (see Reason()).
  std::string FreshDatabase();
  const std::string& Reason() const { return reason_; }
  // A fast shutdown, which ends every connection, and a start on the same data; true on
  // success. Only for a cluster of its own.
  bool Stop();
  bool Start();

private:
  void Connect(const std::string& bin);

  std::string dir_, socketDir_, asUser_, start_, stop_, createdb_, reason_;
  int databases_ = 0;
};

// The URL of a fresh, empty database of the cluster, started on first use; empty when no
// PostgreSQL server programs are installed or the cluster cannot start (the reason is in
// PostgresUnavailableReason()).
std::string FreshPostgresDatabase();
const std::string& PostgresUnavailableReason();

}  // namespace mac::testing
