/*
 * Checks that a signer reads back the session ids it encoded and refuses any altered or foreign
 * cookie, then fixes the exact header text that sets and removes the cookie.
 */
#include "gateway/SessionCookie.h"

#include <gtest/gtest.h>

namespace mac::gateway {
namespace {

TEST(SessionCookie, DecodesWhatItEncodedAndNothingElse) {
  const CookieSigner signer;
  const SessionId id = NewSessionId();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_NE(NewSessionId(), id);
  const std::string cookie = signer.Encode(id);
  EXPECT_EQ(signer.Decode(cookie), id);

  std::string idChanged = cookie;
  // The new character depends on the present one, since a fixed 'A' would sometimes change nothing
  // and leave a valid cookie.
  idChanged[3] = idChanged[3] == 'A' ? 'B' : 'A';
  std::string macChanged = cookie;
  macChanged.back() = macChanged.back() == 'A' ? 'B' : 'A';
  // A second signer must not accept or produce cookies for the first, so two default-built signers
  // may not share a key.
  const CookieSigner other;
  for (const std::string& forged : {idChanged, macChanged, other.Encode(id), cookie.substr(0, cookie.find('.')),
                                    cookie + "A", "." + cookie, std::string(), std::string("x.y"),
                                    cookie.substr(0, cookie.size() - 1) + "=="})
    EXPECT_FALSE(signer.Decode(forged).has_value()) << forged;
}

TEST(SessionCookie, HeaderKeepsTheCookieFromScriptsAndOtherSites) {
  EXPECT_EQ(SessionCookieHeader("v", false), "mac_gateway_session=v; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(SessionCookieHeader("v", true), "mac_gateway_session=v; Path=/; HttpOnly; SameSite=Strict; Secure");
  // Max-Age=0 makes the browser drop the cookie at once; name and path must match those it was set
  // with.
  EXPECT_EQ(RemovedSessionCookieHeader(true), "mac_gateway_session=; Path=/; HttpOnly; SameSite=Strict; Secure; Max-Age=0");
}

}  // namespace
}  // namespace mac::gateway
