#pragma once
// A request's bearer credential ("Authorization: Bearer TOKEN") checked against the one held.
#include <string_view>

#include "platform/http/HttpMessage.h"

namespace mac::http {

// The scheme's name in any case; the token compared in constant time.
bool CarriesBearerToken(const Request& request, std::string_view token);

}  // namespace mac::http
