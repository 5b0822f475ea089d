#pragma once
// A PostgreSQL cluster of the test run's own: made with initdb in a temporary directory (as
// the "postgres" user when the tests run as root, since the server refuses to run as root),
// listening only on a Unix socket in that directory, stopped when the test program ends.
// Under ctest the cluster that postgres-cluster.sh started (MAC_TEST_POSTGRES_DIR) is shared.
#include <string>

namespace mac::testing {

// The URL of a fresh, empty database of the cluster, started on first use; empty when no
// PostgreSQL server programs are installed or the cluster cannot start (the reason is in
// PostgresUnavailableReason()).
std::string FreshPostgresDatabase();
const std::string& PostgresUnavailableReason();

}  // namespace mac::testing
