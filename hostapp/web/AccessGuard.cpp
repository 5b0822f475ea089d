/*
 * Decides whether a request may use the page or its socket. Check looks at Host, then the session
 * cookie, then Origin, and returns the first ground for refusal or Allowed; QueryTokenMatches
 * tests the token in the request target on its own. Both token tests compare with the same
 * secret_. The header helpers return views into the request, which must outlive them.
 */
#include "hostapp/web/AccessGuard.h"

#include <sys/random.h>

#include <array>
#include <stdexcept>

#include <boost/beast/http/field.hpp>

#include "platform/http/CookieHeader.h"
#include "platform/http/Loopback.h"
#include "platform/text/ConstantTime.h"

namespace mac::hostapp::web {

namespace {

std::string_view FieldValue(const http::Request& request, boost::beast::http::field field) {
  const auto it = request.find(field);
  if (it == request.end()) return {};
  return {it->value().data(), it->value().size()};
}

// "host:port" or "[v6]:port" -> the host alone.
std::string_view HostName(std::string_view host) {
  // "[::1]:8080" has its bracket at 4 and gives "::1"; "localhost:8080" gives "localhost". A name
  // without a port, or with an unclosed bracket, comes back whole.
  if (host.starts_with('[')) {
    const auto close = host.find(']');
    return close == std::string_view::npos ? host : host.substr(1, close - 1);
  }
  const auto colon = host.rfind(':');
  return colon == std::string_view::npos ? host : host.substr(0, colon);
}

}  // namespace

std::string RandomSecret() {
  std::array<unsigned char, 32> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    // getrandom may fill less than was asked, so the loop goes on from got until the array is
    // full.
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes for the web secret");
    got += static_cast<std::size_t>(n);
  }
  static const char* const kHex = "0123456789abcdef";
  std::string text;
  for (unsigned char b : bytes) {
    // High half first: 0xA7 becomes "a7", and 32 bytes make 64 digits.
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

// The first pair with that name wins: "/ws?a=1&token=ab" gives "ab" for "token". A name without
// '=' is passed over, "token=" gives an empty string, and the value is not percent-decoded.
std::optional<std::string> QueryParameter(std::string_view target, std::string_view name) {
  const auto q = target.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(q + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

bool AccessGuard::QueryTokenMatches(const http::Request& request) const {
  if (!secret_) return false;
  const std::string_view target(request.target().data(), request.target().size());
  const std::optional<std::string> token = QueryParameter(target, "token");
  return token && ConstantTimeEquals(*token, *secret_);
}

bool AccessGuard::CookieMatches(const http::Request& request) const {
  const std::optional<std::string_view> token =
      http::FindCookie(FieldValue(request, boost::beast::http::field::cookie), kSessionCookie);
  // Dereferences secret_, so the caller must know it is set; Check tests it first.
  return token && ConstantTimeEquals(*token, *secret_);
}

Access AccessGuard::Check(const http::Request& request, bool webSocket) const {
  // Two Host headers could name two servers; which one counts is not for us to guess.
  if (request.count(boost::beast::http::field::host) > 1) return Access::TwoHosts;
  // FieldValue reads one Host only, so the count above must come first. The port is cut off and
  // plays no part.
  if (loopbackOnly_ && !http::IsLoopbackHost(HostName(FieldValue(request, boost::beast::http::field::host))))
    return Access::WrongHost;
  if (secret_ && !CookieMatches(request)) return Access::NeedsSecret;
  // This server speaks plain http only: a page of the same name over https is another site's.
  if (webSocket && !http::OriginMatchesHost(request, "http")) return Access::WrongOrigin;
  return Access::Allowed;
}

}  // namespace mac::hostapp::web
