#pragma once
// Who is calling, as the host process tells the application server with every call: the
// planner's name, and the machine and process instance the call comes from. Set by the host
// process from its own context, never by what a page sends. Values travel percent-encoded
// UTF-8, so that any name fits in a header.
#include <string>

namespace mac {

inline constexpr const char* kPlannerHeader = "X-Mac-Planner";
// "MACHINE/INSTANCE", each part percent-encoded.
inline constexpr const char* kHostHeader = "X-Mac-Host";

struct RpcCaller {
  std::string Planner;
  std::string Machine;
  std::string Instance;
};

// The value of kHostHeader for a caller.
std::string HostHeaderValue(const RpcCaller& caller);

}  // namespace mac
