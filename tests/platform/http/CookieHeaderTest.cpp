/*
 * Runs FindCookie over a table of Cookie headers, each searched for mac_session, and compares the
 * value found, or nullopt, with the expected one.
 */
#include "platform/http/CookieHeader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace mac::http {
namespace {

TEST(FindCookie, FindsTheNamedCookieAmongOthers) {
  const struct {
    const char* header;
    // An empty value differs from no cookie: "mac_session=" gives "", while the bare name without
    // "=" gives nullopt.
    std::optional<std::string_view> expected;
  } cases[] = {
      {"mac_session=abc", "abc"},
      {"a=1; mac_session=abc; b=2", "abc"},
      {"a=1;mac_session=abc", "abc"},
      {"a=1;   mac_session=abc", "abc"},
      {"mac_session=first; mac_session=second", "first"},
      {"mac_session=", ""},
      {"mac_session=a=b", "a=b"},
      {"xmac_session=abc", std::nullopt},
      {"mac_session_old=abc", std::nullopt},
      {"MAC_SESSION=abc", std::nullopt},
      {"mac_session", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindCookie(c.header, "mac_session"), c.expected) << c.header;
}

}  // namespace
}  // namespace mac::http
