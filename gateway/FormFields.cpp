#include "gateway/FormFields.h"

#include "platform/text/PercentEncoding.h"

namespace mac::gateway {
namespace {

// A form field's value: "+" stands for a blank, the rest is percent-encoded.
std::optional<std::string> Decoded(std::string_view text) {
  std::string blanks(text);
  for (char& c : blanks)
    if (c == '+') c = ' ';
  return PercentDecode(blanks);
}

}  // namespace

std::optional<std::string> FormField(std::string_view body, std::string_view name) {
  while (!body.empty()) {
    const auto amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    const auto eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return Decoded(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

}  // namespace mac::gateway
