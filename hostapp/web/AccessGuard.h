#pragma once
// Who may use the page and its socket. On loopback and on the gateway's Unix socket anyone
// who reaches the server may (the Host must then name this machine, so that a site whose
// name was made to point here cannot drive it). On any other address the secret is needed:
// given once as ?token=..., it is kept in a cookie for the page's files and its socket. The
// socket's Origin must name the server the page came from. Secrets are compared in constant
// time and never written anywhere.
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/WebSocket.h"

namespace mac::hostapp::web {

inline constexpr const char* kSessionCookie = "mac_session";

// A fresh secret: 32 random bytes as hex.
std::string RandomSecret();

enum class Access { Allowed, NeedsSecret, WrongHost, WrongOrigin, TwoHosts };

class AccessGuard {
public:
  // secret: required when set; loopbackOnly: the Host must be a loopback name.
  AccessGuard(std::optional<std::string> secret, bool loopbackOnly)
      : secret_(std::move(secret)), loopbackOnly_(loopbackOnly) {}

  bool NeedsSecret() const { return secret_.has_value(); }
  // The token given in the request's query (?token=...), checked; for the redirect that
  // stores it in the cookie.
  bool QueryTokenMatches(const http::Request& request) const;
  Access Check(const http::Request& request, bool webSocket) const;

private:
  bool CookieMatches(const http::Request& request) const;
  std::optional<std::string> secret_;
  bool loopbackOnly_;
};

// The value of a query parameter of a request target, or nullopt.
std::optional<std::string> QueryParameter(std::string_view target, std::string_view name);

}  // namespace mac::hostapp::web
