#pragma once
// Who a request comes from. Behind nginx every connection is the proxy's: the address nginx
// saw goes in X-Real-IP (and last in X-Forwarded-For, whose earlier entries the browser may
// have written itself). Those headers are believed only from the configured proxies; from
// anyone else they could name any address and escape the login throttle.
#include <string>
#include <string_view>
#include <vector>

#include "gateway/HttpTypes.h"

namespace mac::gateway {

struct ClientAddress {
  std::string Address;  // the client's, for the throttle
  std::string LogText;  // the connection's, with the client's beside it when they differ
};

ClientAddress ClientOf(const Request& request, const std::string& peer, const std::vector<std::string>& trustedProxies);

}  // namespace mac::gateway
