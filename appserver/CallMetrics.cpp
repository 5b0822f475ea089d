/*
 * Counts calls by method and outcome, with their durations and troubles, and renders the totals as
 * metrics text. The list of methods is fixed at construction, so recording a call only updates
 * atomics in a slot that already exists and needs no lock. Text reads those atomics one by one
 * while calls go on, so figures in one rendering may differ by the calls being recorded at that
 * moment.
 */
#include "appserver/CallMetrics.h"

#include "platform/metrics/MetricsText.h"

namespace mac::appserver {
namespace {

using metrics::Type;

// Indexed by the numeric value of CallOutcome, so the names must stay in the order of that enum.
constexpr std::array<const char*, kCallOutcomes> kOutcomeNames = {"ok", "error", "rpc_error", "dropped"};

}  // namespace

CallOutcome OutcomeOf(std::string_view outcome) {
  if (outcome == "ok") return CallOutcome::Ok;
  if (outcome.starts_with("rpc-error")) return CallOutcome::RpcError;
  if (outcome == "dropped") return CallOutcome::Dropped;
  // Whatever is not recognised counts as an error, "error: ..." and an empty text included. "ok"
  // and "dropped" must match exactly, while "rpc-error -32000: x" matches by its prefix.
  return CallOutcome::Error;
}

CallMetrics::CallMetrics(std::vector<std::string> methods) : names_(std::move(methods)) {
  names_.push_back("other");
  // Atomics can be neither copied nor moved, so the vector is built at its final size and taken
  // over whole. It must match names_ in length, "other" included, because both are read with the
  // same index.
  methods_ = std::vector<PerMethod>(names_.size());
}

// With names A, B and other, B gives 1 and an unknown name gives 2. Names invented by clients thus
// share one slot and cannot add new series. The list is never empty, so the subtraction cannot
// wrap.
std::size_t CallMetrics::IndexOf(std::string_view method) const noexcept {
  for (std::size_t i = 0; i + 1 < names_.size(); ++i)
    if (names_[i] == method) return i;
  return names_.size() - 1;
}

void CallMetrics::Call(std::string_view method, CallOutcome outcome, CallTrouble trouble, double seconds) noexcept {
  PerMethod& m = methods_[IndexOf(method)];
  m.Calls[static_cast<std::size_t>(outcome)].fetch_add(1, std::memory_order_relaxed);
  m.Duration.Observe(seconds);
  // Troubles are counted on top of the outcome: a call with a database failure adds to Calls,
  // Duration and DatabaseErrors.
  if (trouble == CallTrouble::Database) m.DatabaseErrors.fetch_add(1, std::memory_order_relaxed);
  if (trouble == CallTrouble::Deadline) m.DeadlinesExpired.fetch_add(1, std::memory_order_relaxed);
}

std::string CallMetrics::Text(const ServerGauges& gauges) const {
  metrics::MetricsText out;
  out.Family("mac_appserver_calls_total", Type::Counter, "Calls answered, by method and outcome.");
  // Each family has its own loop over the methods because the text format wants a family's samples
  // together under its header. Counters still at zero are written too, so every series exists from
  // the start.
  for (std::size_t i = 0; i < names_.size(); ++i)
    for (std::size_t o = 0; o < kCallOutcomes; ++o)
      out.Sample("mac_appserver_calls_total", {{"method", names_[i]}, {"outcome", kOutcomeNames[o]}},
                 methods_[i].Calls[o].load(std::memory_order_relaxed));

  out.Family("mac_appserver_call_duration_seconds", Type::Histogram,
             "Time from a call's request read to its answer.");
  for (std::size_t i = 0; i < names_.size(); ++i)
    out.Histogram("mac_appserver_call_duration_seconds", {{"method", names_[i]}}, methods_[i].Duration);

  out.Family("mac_appserver_database_errors_total", Type::Counter,
             "Calls failed by the database: a statement it refused, or a save on a read-only database.");
  for (std::size_t i = 0; i < names_.size(); ++i)
    out.Sample("mac_appserver_database_errors_total", {{"method", names_[i]}},
               methods_[i].DatabaseErrors.load(std::memory_order_relaxed));

  out.Family("mac_appserver_deadline_expired_total", Type::Counter,
             "Calls not over by their deadline (call_timeout), rolled back.");
  for (std::size_t i = 0; i < names_.size(); ++i)
    out.Sample("mac_appserver_deadline_expired_total", {{"method", names_[i]}},
               methods_[i].DeadlinesExpired.load(std::memory_order_relaxed));

  out.Family("mac_appserver_refused_total", Type::Counter, "Requests refused before any call, by cause.");
  // Carries no method label, since these requests were turned away before a method was known.
  out.Sample("mac_appserver_refused_total", {{"cause", "unauthorized"}}, unauthorized_.load(std::memory_order_relaxed));

  out.Family("mac_appserver_writer_queue_depth", Type::Gauge,
             "Saves waiting for their turn to write (SQLite writes one at a time; always 0 on PostgreSQL).");
  // The gauges are current values supplied by the caller for this rendering; nothing of them is
  // stored here.
  out.Sample("mac_appserver_writer_queue_depth", {}, gauges.WritersWaiting);
  out.Family("mac_appserver_open_connections", Type::Gauge, "Client connections open now, idle ones included.");
  out.Sample("mac_appserver_open_connections", {}, gauges.OpenConnections);
  out.Family("mac_appserver_connection_limit", Type::Gauge, "Connections past which a new one is answered 503.");
  out.Sample("mac_appserver_connection_limit", {}, gauges.ConnectionCap);
  return out.Take();
}

}  // namespace mac::appserver
