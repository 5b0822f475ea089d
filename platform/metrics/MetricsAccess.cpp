/*
 * Turns the setting's exact, case-sensitive text into a policy, and tests a request by the peer's
 * address or by its token, not both.
 */
#include "platform/metrics/MetricsAccess.h"

#include "platform/http/BearerToken.h"
#include "platform/http/Loopback.h"

namespace mac::metrics {

std::optional<MetricsAccess> MetricsAccessNamed(std::string_view name) {
  if (name == "loopback") return MetricsAccess::Loopback;
  if (name == "token") return MetricsAccess::Token;
  return std::nullopt;
}

bool MayReadMetrics(MetricsAccess access, std::string_view peerAddress, const http::Request& request,
                    std::string_view token) {
  if (access == MetricsAccess::Loopback) return http::IsLoopbackHost(peerAddress);
  // Without the check for empty, a server with no token configured would depend on how an empty
  // one compares.
  return !token.empty() && http::CarriesBearerToken(request, token);
}

}  // namespace mac::metrics
