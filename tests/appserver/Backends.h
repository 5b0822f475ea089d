#pragma once
// The server tests run on each database backend: a fresh temporary SQLite database, and a
// fresh database of the test run's own PostgreSQL cluster (skipped where PostgreSQL cannot be
// started).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/CheckListFixture.h"
#include "tests/appserver/PostgresCluster.h"
#include "tests/appserver/RpcTestClient.h"
#include "tests/support/TestServer.h"

namespace mac::testing {

class BackendTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    TestServerOptions options;
    if (std::string(GetParam()) == "postgresql") {
      options.DatabaseUrl = FreshPostgresDatabase();
      if (options.DatabaseUrl.empty()) GTEST_SKIP() << "PostgreSQL: " << PostgresUnavailableReason();
    }
    Configure(options);
    server_ = std::make_unique<TestServer>(kCheckListFixture, options);
    client_ = std::make_unique<RpcTestClient>(server_->Port());
    url_ = options.DatabaseUrl.empty() ? "sqlite:" + server_->DatabasePath() : options.DatabaseUrl;
  }

  // A suite's own server settings.
  virtual void Configure(TestServerOptions&) {}
  bool OnSqlite() const { return std::string(GetParam()) == "sqlite"; }

  std::unique_ptr<TestServer> server_;
  std::string url_;  // the server's database, for a connection of the test's own
  std::unique_ptr<RpcTestClient> client_;
};

inline std::string BackendName(const ::testing::TestParamInfo<const char*>& info) {
  return info.param;
}

#define MAC_ON_EVERY_BACKEND(Suite)                                                       \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values("sqlite", "postgresql"), \
                           BackendName)

}  // namespace mac::testing
