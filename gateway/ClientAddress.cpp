#include "gateway/ClientAddress.h"

#include <algorithm>
#include <cctype>

#include "platform/text/LogText.h"

namespace mac::gateway {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view Header(const Request& request, const char* name) {
  const auto it = request.find(name);
  if (it == request.end()) return {};
  return {it->value().data(), it->value().size()};
}

// An address as a proxy writes one: digits, hex letters, dots and colons, nothing else.
bool LooksLikeAddress(std::string_view s) {
  return !s.empty() && s.size() <= 45 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isxdigit(c) != 0 || c == '.' || c == ':';
  });
}

std::string_view ForwardedClient(const Request& request) {
  if (const auto real = Trimmed(Header(request, "X-Real-IP")); !real.empty()) return real;
  const std::string_view forwarded = Header(request, "X-Forwarded-For");
  const auto comma = forwarded.rfind(',');
  return Trimmed(comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1));
}

}  // namespace

ClientAddress ClientOf(const Request& request, const std::string& peer, const std::vector<std::string>& trustedProxies) {
  if (std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end()) return {peer, peer};
  const std::string_view client = ForwardedClient(request);
  if (client.empty()) return {peer, peer};
  // A proxy that wrote something else is misconfigured: its own address stands, the text is logged.
  if (!LooksLikeAddress(client)) return {peer, peer + " for " + LogText(client, kLogTextLimit)};
  return {std::string(client), peer + " for " + std::string(client)};
}

}  // namespace mac::gateway
