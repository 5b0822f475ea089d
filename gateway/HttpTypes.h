#pragma once
// The HTTP messages the gateway handles: the platform's HTTP engine's.
#include <cstddef>

#include "platform/http/HttpMessage.h"

namespace mac::gateway {

using http::Request;
using http::Response;

// What a client sent (an Origin, a forwarded address) goes into the log cut to this many bytes.
inline constexpr std::size_t kLogTextLimit = 100;

}  // namespace mac::gateway
