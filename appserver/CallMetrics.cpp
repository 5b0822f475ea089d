#include "appserver/CallMetrics.h"

#include <cstdio>

namespace mac::appserver {
namespace {

constexpr std::array<const char*, kCallOutcomes> kOutcomeNames = {"ok", "error", "rpc_error", "dropped"};

void Line(std::string& out, const char* name, const std::string& labels, std::uint64_t value) {
  out += name;
  if (!labels.empty()) out += "{" + labels + "}";
  out += ' ';
  out += std::to_string(value);
  out += '\n';
}

std::string Bound(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace

CallOutcome OutcomeOf(std::string_view outcome) {
  if (outcome == "ok") return CallOutcome::Ok;
  if (outcome.starts_with("rpc-error")) return CallOutcome::RpcError;
  if (outcome == "dropped") return CallOutcome::Dropped;
  return CallOutcome::Error;
}

CallMetrics::CallMetrics(std::vector<std::string> methods) : names_(std::move(methods)) {
  names_.push_back("other");
  methods_ = std::vector<PerMethod>(names_.size());
}

std::size_t CallMetrics::IndexOf(std::string_view method) const noexcept {
  for (std::size_t i = 0; i + 1 < names_.size(); ++i)
    if (names_[i] == method) return i;
  return names_.size() - 1;
}

void CallMetrics::Call(std::string_view method, CallOutcome outcome, double seconds) noexcept {
  PerMethod& m = methods_[IndexOf(method)];
  m.Calls[static_cast<std::size_t>(outcome)].fetch_add(1, std::memory_order_relaxed);
  std::size_t bucket = 0;
  while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
  m.Buckets[bucket].fetch_add(1, std::memory_order_relaxed);
  m.Microseconds.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string CallMetrics::Text(std::size_t openConnections, std::size_t connectionCap) const {
  std::string out;
  out += "# HELP mac_appserver_calls_total Calls answered, by method and outcome.\n";
  out += "# TYPE mac_appserver_calls_total counter\n";
  for (std::size_t i = 0; i < names_.size(); ++i)
    for (std::size_t o = 0; o < kCallOutcomes; ++o)
      Line(out, "mac_appserver_calls_total",
           "method=\"" + names_[i] + "\",outcome=\"" + kOutcomeNames[o] + "\"",
           methods_[i].Calls[o].load(std::memory_order_relaxed));

  out += "# HELP mac_appserver_call_duration_seconds Time from a call's request read to its answer.\n";
  out += "# TYPE mac_appserver_call_duration_seconds histogram\n";
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string method = "method=\"" + names_[i] + "\"";
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b < kBuckets.size(); ++b) {
      cumulative += methods_[i].Buckets[b].load(std::memory_order_relaxed);
      Line(out, "mac_appserver_call_duration_seconds_bucket", method + ",le=\"" + Bound(kBuckets[b]) + "\"",
           cumulative);
    }
    cumulative += methods_[i].Buckets[kBuckets.size()].load(std::memory_order_relaxed);
    Line(out, "mac_appserver_call_duration_seconds_bucket", method + ",le=\"+Inf\"", cumulative);
    char sum[48];
    std::snprintf(sum, sizeof sum, "%.6f",
                  static_cast<double>(methods_[i].Microseconds.load(std::memory_order_relaxed)) / 1e6);
    out += "mac_appserver_call_duration_seconds_sum{" + method + "} " + sum + "\n";
    Line(out, "mac_appserver_call_duration_seconds_count", method, cumulative);
  }

  out += "# HELP mac_appserver_refused_total Requests refused before any call, by cause.\n";
  out += "# TYPE mac_appserver_refused_total counter\n";
  Line(out, "mac_appserver_refused_total", "cause=\"unauthorized\"", unauthorized_.load(std::memory_order_relaxed));

  out += "# HELP mac_appserver_open_connections Client connections open now, idle ones included.\n";
  out += "# TYPE mac_appserver_open_connections gauge\n";
  Line(out, "mac_appserver_open_connections", "", openConnections);
  out += "# HELP mac_appserver_connection_limit Connections past which a new one is answered 503.\n";
  out += "# TYPE mac_appserver_connection_limit gauge\n";
  Line(out, "mac_appserver_connection_limit", "", connectionCap);
  return out;
}

}  // namespace mac::appserver
