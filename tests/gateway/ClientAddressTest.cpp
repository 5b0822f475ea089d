/*
 * Checks which client address a request is attributed to, and the text logged for it, given the
 * peer's address, its proxy headers and the list of trusted proxies. Each table row becomes one
 * request passed to ClientOf, and a last request runs with an empty list.
 */
#include "gateway/ClientAddress.h"

#include <boost/beast/http/field.hpp>
#include <gtest/gtest.h>

namespace mac::gateway {
namespace {

namespace bhttp = boost::beast::http;

TEST(ClientAddress, TheProxysHeadersNameTheClientOnlyWhenTheProxyIsTrusted) {
  const std::vector<std::string> trusted = {"127.0.0.1", "::1"};
  struct Case {
    const char* peer;
    const char* realIp;     // nullptr: no such header
    const char* forwarded;  // nullptr: no such header
    const char* address;
    // The peer alone, or "peer for client" when a trusted peer names one. A value that is no
    // address still shows here, its newline written as \x0a, while Address falls back to the peer.
    const char* logText;
  } cases[] = {
      {"127.0.0.1", "10.0.0.5", "10.9.9.9, 10.0.0.5", "10.0.0.5", "127.0.0.1 for 10.0.0.5"},
      // The browser may write X-Forwarded-For itself; nginx appends what it saw.
      {"::1", nullptr, "10.9.9.9, 10.0.0.5", "10.0.0.5", "::1 for 10.0.0.5"},
      {"127.0.0.1", nullptr, "fe80::1", "fe80::1", "127.0.0.1 for fe80::1"},
      {"127.0.0.1", nullptr, nullptr, "127.0.0.1", "127.0.0.1"},
      {"192.0.2.7", "10.0.0.5", "10.0.0.5", "192.0.2.7", "192.0.2.7"},
      {"127.0.0.1", "evil\nname", nullptr, "127.0.0.1", "127.0.0.1 for evil\\x0aname"},
  };
  for (const Case& c : cases) {
    Request r{bhttp::verb::post, "/login", 11};
    if (c.realIp) r.set("X-Real-IP", c.realIp);
    if (c.forwarded) r.set("X-Forwarded-For", c.forwarded);
    const ClientAddress client = ClientOf(r, c.peer, trusted);
    EXPECT_EQ(client.Address, c.address) << c.peer;
    EXPECT_EQ(client.LogText, c.logText) << c.peer;
  }
  // The peer is one the table trusts, but with an empty list its header is ignored: loopback gets
  // no trust of its own.
  Request r{bhttp::verb::post, "/login", 11};
  r.set("X-Real-IP", "10.0.0.5");
  EXPECT_EQ(ClientOf(r, "127.0.0.1", {}).Address, "127.0.0.1") << "no proxy trusted";
}

}  // namespace
}  // namespace mac::gateway
