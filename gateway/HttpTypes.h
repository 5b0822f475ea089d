#pragma once
// The HTTP messages the gateway handles: the platform's HTTP engine's.
#include "platform/http/HttpMessage.h"

namespace mac::gateway {

using http::Request;
using http::Response;

}  // namespace mac::gateway
