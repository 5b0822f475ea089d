#pragma once
// Who may read a server's /metrics, by its metrics_access setting: the peers of this machine,
// or any peer that sends the token.
#include <optional>
#include <string_view>

#include "platform/http/HttpMessage.h"

namespace mac::metrics {

enum class MetricsAccess { Loopback, Token };

// "loopback" or "token"; nullopt for anything else.
std::optional<MetricsAccess> MetricsAccessNamed(std::string_view name);

// Loopback: the connection's own peer is of this machine; what a client or a proxy wrote in a
// header (X-Real-IP, X-Forwarded-For) never counts. Token: the request carries `token` as its
// bearer credential, from whichever peer; an empty token opens nothing.
bool MayReadMetrics(MetricsAccess access, std::string_view peerAddress, const http::Request& request,
                    std::string_view token);

}  // namespace mac::metrics
