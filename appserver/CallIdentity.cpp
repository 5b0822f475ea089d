#include "appserver/CallIdentity.h"

#include "platform/text/PercentEncoding.h"
#include "platform/text/Utf8.h"

namespace mac::appserver {

namespace {

// The decoded name, or unknown when it is empty, not percent-encoded UTF-8, holds a control
// character (a name is one line of text) or is too long.
std::string DecodedName(std::string_view encoded) {
  const std::optional<std::string> name = PercentDecode(encoded);
  if (!name || name->empty()) return kUnknownCaller;
  const std::vector<char32_t> points = Utf8Decode(*name);
  if (points.size() > kLongestCallerName || Utf8Encode(points) != *name) return kUnknownCaller;
  for (const char32_t c : points)
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFD) return kUnknownCaller;
  return *name;
}

}  // namespace

CallIdentity IdentityFromHeaders(std::string_view planner, std::string_view host) {
  CallIdentity who;
  who.Planner = DecodedName(planner);
  const auto slash = host.find('/');
  who.Host = DecodedName(host.substr(0, slash));
  if (slash != std::string_view::npos) who.Instance = DecodedName(host.substr(slash + 1));
  return who;
}

}  // namespace mac::appserver
