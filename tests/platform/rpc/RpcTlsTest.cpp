// The client over HTTPS: the server's certificate is checked against the configured authority
// and must name the address the client was given; each refusal says what to check.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FakeAppServer.h"
#include "platform/core/Exceptions.h"
#include "platform/rpc/RpcClient.h"

namespace mac {
namespace {

using testing::FakeAppServer;
using testing::kModule;

// One second for each of the three limits, which is short because every connection here stays on a
// loopback address.
constexpr RpcTimeouts kQuick{std::chrono::milliseconds(1000), std::chrono::milliseconds(1000),
                             std::chrono::milliseconds(1000)};

// Two authorities of the project's certificate script: "ours" signed the server certificate,
// "other" is a stranger's.
class RpcTls_ : public ::testing::Test {
protected:
  // Runs once for the suite, so all tests share these certificates and must leave them unchanged.
  static void SetUpTestSuite() {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/mac-tls-test-XXXXXX";
    dir_ = mkdtemp(pattern);
    for (const char* name : {"ours", "other"}) {
      // Only the script's standard output is discarded; what it writes to standard error still
      // shows up in the test log.
      const std::string command = std::string("bash ") + MAC_MAKE_CERTIFICATES + " " + dir_ + "/" +
                                  name + " >/dev/null";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  static std::string Ours(const char* file) { return dir_ + "/ours/" + file; }
  static std::string Other(const char* file) { return dir_ + "/other/" + file; }

  // The server presents the certificate of "ours" in every HTTPS case. What varies is the address
  // and the authority the client is told to trust.
  static FakeAppServer::Options Https(std::string host = "127.0.0.1") {
    FakeAppServer::Options o;
    o.Host = std::move(host);
    o.CertFile = Ours("server.crt");
    o.KeyFile = Ours("server.key");
    return o;
  }

  // Makes a new connection attempt on each call. On success it returns a text that contains none
  // of the expected messages, so the caller's search fails and the log shows why. The second call
  // in a caller's failure output runs only when the check has failed.
  static std::string ServerErrorOf(RpcClient& client) {
    try {
      client.Connect();
    } catch (const EServerError& e) {
      return e.Message();
    }
    return "(connected)";
  }

  static std::string dir_;
};
std::string RpcTls_::dir_;

TEST_F(RpcTls_, CallsGoThroughWhenTheCertificateIsOfTheConfiguredAuthority) {
  // The certificate names the address and the host name alike.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    FakeAppServer server(Https());
    RpcClient client(host, server.Port(), kModule, {}, kQuick, RpcTls{true, Ours("ca.crt")});
    client.Connect();
    EXPECT_EQ(client.Call("Echo", {Variant("olá")}), Variant("olá")) << host;
    // Exactly one body after a Connect and a Call: connecting adds none of its own.
    EXPECT_EQ(server.Bodies().size(), 1u) << host;
  }
}

// Each case breaks one condition: the signer is not the configured one, no file is configured so
// the system's authorities apply, or the signer is right but the address is not in the
// certificate.
TEST_F(RpcTls_, ACertificateTheClientCannotTrustIsRefusedBeforeAnyCall) {
  const std::string refused = "não foi aceito: não é de uma autoridade confiável ou não é deste endereço";
  struct Case {
    const char* what;
    std::string host;
    std::string caFile;
  };
  // 127.0.0.2 is loopback too, but the certificate names only 127.0.0.1, ::1 and localhost.
  const Case cases[] = {
      {"a stranger's authority", "127.0.0.1", Other("ca.crt")},
      {"the system's authorities", "127.0.0.1", ""},
      {"an address the certificate does not name", "127.0.0.2", Ours("ca.crt")},
  };
  for (const Case& c : cases) {
    FakeAppServer server(Https(c.host));
    RpcClient client(c.host, server.Port(), kModule, {}, kQuick, RpcTls{true, c.caFile});
    EXPECT_NE(ServerErrorOf(client).find(refused), std::string::npos) << c.what << ": " << ServerErrorOf(client);
    EXPECT_FALSE(client.Connected()) << c.what;
    // The refusal has to come before a request is sent, so no call data reaches a server whose
    // identity was not established.
    EXPECT_TRUE(server.Bodies().empty()) << c.what;
  }
}

// Both failures have causes other than a bad certificate, so each needs its own hint: the first
// points to the setting that holds the file, the second to the missing TLS on the server's side.
TEST_F(RpcTls_, AMissingAuthorityFileOrAServerWithoutTlsIsNamed) {
  FakeAppServer https(Https());
  RpcClient noFile("127.0.0.1", https.Port(), kModule, {}, kQuick,
                   RpcTls{true, Ours("absent-ca.crt")});
  EXPECT_NE(ServerErrorOf(noFile).find("confira server_ca_file"), std::string::npos) << ServerErrorOf(noFile);

  FakeAppServer plain;
  RpcClient client("127.0.0.1", plain.Port(), kModule, {}, kQuick, RpcTls{true, Ours("ca.crt")});
  EXPECT_NE(ServerErrorOf(client).find("conexão segura (TLS)"), std::string::npos) << ServerErrorOf(client);
}

}  // namespace
}  // namespace mac
