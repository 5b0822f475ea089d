#pragma once
// The browser holds its session as a cookie: a random session id with a keyed hash over it.
// The key is made at start and never leaves the process, so a cookie the gateway did not
// issue, or issued before a restart, is recognised as forged without looking anything up.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mac::gateway {

inline constexpr std::string_view kSessionCookieName = "mac_gateway_session";
// The login form's cookie, before there is a session: its form's token is bound to it.
inline constexpr std::string_view kLoginCookieName = "mac_gateway_login";

// 32 random bytes, kept as raw bytes; never logged or shown.
using SessionId = std::string;

SessionId NewSessionId();

class CookieSigner {
public:
  CookieSigner();  // a fresh random key
  explicit CookieSigner(std::string_view key);  // for tests: a fixed 32-byte key

  std::string Encode(const SessionId& id) const;
  // The session id, or nullopt when the text is not a cookie signed with this key. The keyed
  // hash is compared in constant time.
  std::optional<SessionId> Decode(std::string_view cookieValue) const;

  // The token a form of the gateway carries in a hidden field: a keyed hash of what the form
  // does and of what it is bound to (the session's id), so that a page of another site, which
  // cannot read the form, cannot send it either. Compared in constant time.
  std::string FormToken(std::string_view purpose, std::string_view boundTo) const;
  bool FormTokenMatches(std::string_view purpose, std::string_view boundTo, std::string_view token) const;

private:
  std::array<unsigned char, 32> key_{};
};

// The Set-Cookie value for a session: HttpOnly, SameSite=Strict, Path=/, and Secure when the
// browser reaches the gateway over TLS. An empty value with Max-Age=0 removes the cookie.
std::string SessionCookieHeader(std::string_view value, bool secure);
std::string RemovedSessionCookieHeader(bool secure);
// The Set-Cookie value of the login form's cookie, with the same attributes as a session's.
std::string LoginCookieHeader(std::string_view value, bool secure);

}  // namespace mac::gateway
