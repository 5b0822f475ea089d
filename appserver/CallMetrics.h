#pragma once
// What the server counts for /metrics (Prometheus' text format): calls by method and outcome
// and their durations, refusals by cause. Recording is a few relaxed atomic additions on
// counters laid out at start, one per known method: no lock and no allocation on a call's path.
// A method no module has is counted under "other", so that a client cannot make a label up.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mac::appserver {

enum class CallOutcome { Ok, Error, RpcError, Dropped };
inline constexpr std::size_t kCallOutcomes = 4;

// The outcome of the log line's text: "ok", "error: ...", "rpc-error CODE: ...", "dropped".
CallOutcome OutcomeOf(std::string_view outcome);

class CallMetrics {
public:
  // Upper bounds of the duration buckets, in seconds.
  static constexpr std::array<double, 14> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                      0.25,  0.5,    1,     2.5,  5,     10,   30};

  explicit CallMetrics(std::vector<std::string> methods);

  void Call(std::string_view method, CallOutcome outcome, double seconds) noexcept;
  void Unauthorized() noexcept { unauthorized_.fetch_add(1, std::memory_order_relaxed); }

  // Every metric, with the gauges read by the caller at this moment.
  std::string Text(std::size_t openConnections, std::size_t connectionCap) const;

private:
  struct PerMethod {
    std::array<std::atomic<std::uint64_t>, kCallOutcomes> Calls{};
    std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> Buckets{};  // the last: +Inf only
    std::atomic<std::uint64_t> Microseconds{0};
  };
  std::size_t IndexOf(std::string_view method) const noexcept;

  std::vector<std::string> names_;  // the known methods, then "other"
  std::vector<PerMethod> methods_;
  std::atomic<std::uint64_t> unauthorized_{0};
};

}  // namespace mac::appserver
