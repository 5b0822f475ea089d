#pragma once
// Who made a call: the planner and the calling host's machine and process instance, as the
// host process sends them with every call (platform/rpc/CallerHeaders.h). What is missing or
// cannot be read (not percent-encoded UTF-8, a control character, too long) is recorded as
// unknown.
#include <string>
#include <string_view>

namespace mac::appserver {

// What the trail records for a name the call did not carry.
inline constexpr const char* kUnknownCaller = "desconhecido";
// The longest name kept, in characters (the trail's columns).
inline constexpr std::size_t kLongestCallerName = 100;

struct CallIdentity {
  std::string Planner = kUnknownCaller;
  std::string Host = kUnknownCaller;
  std::string Instance = kUnknownCaller;
};

// The identity the two headers' values name (empty when absent).
CallIdentity IdentityFromHeaders(std::string_view planner, std::string_view host);

}  // namespace mac::appserver
