/*
 * Runs AccessGuard over requests built in memory, so no listener or socket is involved. The guard
 * is made from an optional secret and a flag, set here for the loopback cases; Check then judges
 * the Host, the Origin of a socket request (second argument true) and, where there is a secret,
 * the cookie. The secret may arrive first in the query, read by QueryTokenMatches, and afterwards
 * in the cookie.
 */
#include "hostapp/web/AccessGuard.h"

#include <gtest/gtest.h>

#include <boost/beast/http/field.hpp>

namespace mac::hostapp::web {
namespace {

namespace bhttp = boost::beast::http;

// An empty argument leaves its header out instead of sending it blank, which is how the tests
// build a request with no Host, Origin or Cookie.
http::Request Get(const std::string& target, const std::string& host, const std::string& origin = "",
                  const std::string& cookie = "") {
  http::Request r{bhttp::verb::get, target, 11};
  if (!host.empty()) r.set(bhttp::field::host, host);
  if (!origin.empty()) r.set(bhttp::field::origin, origin);
  if (!cookie.empty()) r.set(bhttp::field::cookie, cookie);
  return r;
}

TEST(AccessGuard, OnLoopbackTheHostMustNameThisMachine) {
  const AccessGuard guard(std::nullopt, true);
  EXPECT_EQ(guard.Check(Get("/", "127.0.0.1:8080"), false), Access::Allowed);
  EXPECT_EQ(guard.Check(Get("/", "localhost:8080"), false), Access::Allowed);
  EXPECT_EQ(guard.Check(Get("/", "[::1]:8080"), false), Access::Allowed);
  // A site whose name was pointed at this machine sends its own name.
  EXPECT_EQ(guard.Check(Get("/", "planner.example:8080"), false), Access::WrongHost);
  EXPECT_EQ(guard.Check(Get("/", ""), false), Access::WrongHost);
  // Two Host headers are refused whatever the first one says, as nginx refuses them.
  for (const char* second : {"127.0.0.1:8080", "planner.example:8080"}) {
    http::Request twice = Get("/", "127.0.0.1:8080");
    // insert adds a second field beside the first; set would replace it and leave a single Host.
    twice.insert(bhttp::field::host, second);
    EXPECT_EQ(guard.Check(twice, false), Access::TwoHosts) << second;
  }
}

TEST(AccessGuard, TheSocketNeedsAnOriginOfThisServer) {
  const AccessGuard guard(std::nullopt, true);
  EXPECT_EQ(guard.Check(Get("/ws", "127.0.0.1:8080", "http://127.0.0.1:8080"), true), Access::Allowed);
  EXPECT_EQ(guard.Check(Get("/ws", "127.0.0.1:8080", "HTTP://127.0.0.1:8080"), true), Access::Allowed);
  // The port counts: a page served from 9090 on the same machine has another origin than 8080.
  EXPECT_EQ(guard.Check(Get("/ws", "127.0.0.1:8080", "http://127.0.0.1:9090"), true), Access::WrongOrigin);
  EXPECT_EQ(guard.Check(Get("/ws", "127.0.0.1:8080", "http://evil.example"), true), Access::WrongOrigin);
  // Browsers send the word null for an opaque origin, such as that of a sandboxed frame.
  EXPECT_EQ(guard.Check(Get("/ws", "127.0.0.1:8080", "null"), true), Access::WrongOrigin);
  EXPECT_EQ(guard.Check(Get("/ws", "127.0.0.1:8080", "https://127.0.0.1:8080"), true), Access::WrongOrigin)
      << "this listener speaks plain http";
  EXPECT_EQ(guard.Check(Get("/ws", "127.0.0.1:8080"), true), Access::WrongOrigin);
}

TEST(AccessGuard, OnOtherAddressesTheSecretIsNeededThenKeptInTheCookie) {
  const std::string secret = RandomSecret();
  const AccessGuard guard(secret, false);
  EXPECT_TRUE(guard.NeedsSecret());
  EXPECT_EQ(guard.Check(Get("/", "10.0.0.5:8080"), false), Access::NeedsSecret);
  EXPECT_TRUE(guard.QueryTokenMatches(Get("/?token=" + secret, "10.0.0.5:8080")));
  EXPECT_FALSE(guard.QueryTokenMatches(Get("/?token=" + secret.substr(1), "10.0.0.5:8080")));
  EXPECT_FALSE(guard.QueryTokenMatches(Get("/?other=" + secret, "10.0.0.5:8080")));
  // The session cookie stands second, so it has to be found by name behind theme=dark.
  const std::string cookie = std::string("theme=dark; ") + kSessionCookie + "=" + secret;
  EXPECT_EQ(guard.Check(Get("/static/app.js", "10.0.0.5:8080", "", cookie), false), Access::Allowed);
  EXPECT_EQ(guard.Check(Get("/ws", "10.0.0.5:8080", "http://10.0.0.5:8080", cookie), true), Access::Allowed);
  // A right cookie does not make up for an Origin that differs from the Host, nor, below, a right
  // Origin for a wrong cookie.
  EXPECT_EQ(guard.Check(Get("/ws", "10.0.0.5:8080", "http://other:8080", cookie), true), Access::WrongOrigin);
  EXPECT_EQ(guard.Check(Get("/ws", "10.0.0.5:8080", "http://10.0.0.5:8080", std::string(kSessionCookie) + "=x"), true),
            Access::NeedsSecret);
}

TEST(AccessGuard, SecretsAreFresh) {
  const std::string a = RandomSecret(), b = RandomSecret();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
}

TEST(AccessGuard, ReadsQueries) {
  EXPECT_EQ(QueryParameter("/?a=1&token=xy&b=2", "token"), "xy");
  // The name is matched whole: tokens is not token. A missing parameter gives nullopt, not an
  // empty string.
  EXPECT_EQ(QueryParameter("/?tokens=xy", "token"), std::nullopt);
  EXPECT_EQ(QueryParameter("/", "token"), std::nullopt);
}

}  // namespace
}  // namespace mac::hostapp::web
