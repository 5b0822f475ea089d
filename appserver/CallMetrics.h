#pragma once
// What the server counts for /metrics: calls by method and outcome and their durations, the
// calls that met a database error or their deadline, refusals by cause. Recording is a few
// relaxed atomic additions on counters laid out at start, one per known method: no lock and no
// allocation on a call's path. A method no module has is counted under "other", so that a
// client cannot make a label up.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/RemoteDataModule.h"
#include "platform/metrics/SecondsHistogram.h"

namespace mac::appserver {

enum class CallOutcome { Ok, Error, RpcError, Dropped };
inline constexpr std::size_t kCallOutcomes = 4;

// The outcome of the log line's text: "ok", "error: ...", "rpc-error CODE: ...", "dropped".
CallOutcome OutcomeOf(std::string_view outcome);

// What the server's state is at the moment /metrics is read.
struct ServerGauges {
  std::size_t OpenConnections = 0;
  std::size_t ConnectionCap = 0;
  std::size_t WritersWaiting = 0;
};

class CallMetrics {
public:
  explicit CallMetrics(std::vector<std::string> methods);

  void Call(std::string_view method, CallOutcome outcome, CallTrouble trouble, double seconds) noexcept;
  void Unauthorized() noexcept { unauthorized_.fetch_add(1, std::memory_order_relaxed); }

  std::string Text(const ServerGauges& gauges) const;

private:
  struct PerMethod {
    std::array<std::atomic<std::uint64_t>, kCallOutcomes> Calls{};
    metrics::SecondsHistogram Duration;
    std::atomic<std::uint64_t> DatabaseErrors{0};
    std::atomic<std::uint64_t> DeadlinesExpired{0};
  };
  std::size_t IndexOf(std::string_view method) const noexcept;

  std::vector<std::string> names_;  // the known methods, then "other"
  std::vector<PerMethod> methods_;
  std::atomic<std::uint64_t> unauthorized_{0};
};

}  // namespace mac::appserver
