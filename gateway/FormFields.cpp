/*
 * Scans the body pair by pair and decodes only the first value whose still-encoded name matches.
 */
#include "gateway/FormFields.h"

#include "platform/text/PercentEncoding.h"

namespace mac::gateway {

std::optional<std::string> FormField(std::string_view body, std::string_view name) {
  while (!body.empty()) {
    const auto amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    const auto eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return PercentDecode(pair.substr(eq + 1), PlusSign::Blank);
    // Without this break, npos + 1 would wrap to 0 and the loop would never end.
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

}  // namespace mac::gateway
