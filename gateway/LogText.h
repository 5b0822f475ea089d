#pragma once
// What a client sent, made fit for a log line: printable ASCII only (anything else becomes
// '?'), cut at `limit` characters, so that a header cannot forge or flood lines.
#include <string>
#include <string_view>

namespace mac::gateway {

inline std::string LogText(std::string_view text, std::size_t limit = 100) {
  std::string out;
  for (const char c : text.substr(0, limit)) out += c >= 0x20 && c < 0x7f ? c : '?';
  if (text.size() > limit) out += "...";
  return out;
}

}  // namespace mac::gateway
