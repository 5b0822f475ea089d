/*
 * Counts login outcomes, throttle refusals and process endings, and writes them out as metrics
 * text on request. Callers raise the counters as events happen; Answer decides whether the asker
 * may read them and only then has Text turn them into samples. The number of open sessions is not
 * kept here but handed in with each request.
 */
#include "gateway/GatewayMetrics.h"

#include "platform/metrics/MetricsText.h"

namespace mac::gateway {
namespace {

using metrics::Type;

// Indexed by LoginOutcome, so the order must follow the enum: a name out of place would put a
// count under the wrong label. The size comes from Count_, so an outcome added without a name here
// leaves a null pointer at the end.
constexpr std::array<const char*, static_cast<std::size_t>(LoginOutcome::Count_)> kLoginOutcomes = {
    "accepted", "refused", "disabled", "planner_full", "gateway_full", "foreign_page", "without_form"};
constexpr std::array<const char*, static_cast<std::size_t>(ProcessEnd::Count_)> kProcessEnds = {
    "expired", "idle", "logged_out", "left", "removed", "shutdown", "failed", "too_many_tasks", "not_ready"};

Response Refusal(const Request& request, http::Status status, std::string body) {
  Response r = http::MakeResponse(status, "text/plain; charset=utf-8", std::move(body));
  r.keep_alive(request.keep_alive());
  return r;
}

}  // namespace

ProcessEnd ProcessEndOf(EndReason reason) {
  switch (reason) {
    case EndReason::Idle: return ProcessEnd::Idle;
    case EndReason::LoggedOut: return ProcessEnd::LoggedOut;
    case EndReason::Left: return ProcessEnd::Left;
    case EndReason::Removed: return ProcessEnd::Removed;
    // Expired shares the return below the switch.
    case EndReason::Expired: break;
  }
  return ProcessEnd::Expired;
}

void GatewayMetrics::Throttled(LoginThrottle::Verdict verdict) {
  // Any verdict other than Busy counts as a wait, so this must not be called for Check.
  if (verdict == LoginThrottle::Verdict::Busy) ++busy_;
  else ++waits_;
}

Response GatewayMetrics::Answer(const Request& request, std::string_view connectionPeer,
                                std::size_t sessionsOpen) const {
  if (metrics::MayReadMetrics(access_, connectionPeer, request, token_)) {
    Response r = http::MakeResponse(http::Status::ok, metrics::kContentType, Text(sessionsOpen));
    r.keep_alive(request.keep_alive());
    return r;
  }
  // Under Loopback the refusal is a 403 without a challenge; otherwise it is a 401, which HTTP
  // requires to carry WWW-Authenticate.
  if (access_ == metrics::MetricsAccess::Loopback)
    return Refusal(request, http::Status::forbidden, "metrics are for loopback peers\n");
  Response r = Refusal(request, http::Status::unauthorized, "unauthorized\n");
  r.set(http::Field::www_authenticate, "Bearer");
  return r;
}

std::string GatewayMetrics::Text(std::size_t sessionsOpen) const {
  metrics::MetricsText out;
  out.Family("mac_gateway_sessions_open", Type::Gauge, "Sessions open now, with a browser or within their grace.");
  out.Sample("mac_gateway_sessions_open", {}, sessionsOpen);

  out.Family("mac_gateway_logins_total", Type::Counter,
             "Logins posted, by outcome; throttled: refused by the throttle before any password check.");
  for (std::size_t o = 0; o < kLoginOutcomes.size(); ++o)
    out.Sample("mac_gateway_logins_total", {{"outcome", kLoginOutcomes[o]}}, logins_[o]);
  // The sum of both causes, which the next family splits: 3 waits and 2 busy give 5 here, then 3
  // and 2 there.
  out.Sample("mac_gateway_logins_total", {{"outcome", "throttled"}}, waits_ + busy_);

  out.Family("mac_gateway_login_throttled_total", Type::Counter,
             "Logins the throttle refused: wait (the name or address must wait after failures), busy (too "
             "many password checks under way).");
  out.Sample("mac_gateway_login_throttled_total", {{"cause", "wait"}}, waits_);
  out.Sample("mac_gateway_login_throttled_total", {{"cause", "busy"}}, busy_);

  out.Family("mac_gateway_session_processes_ended_total", Type::Counter, "Sessions' processes ended, by cause.");
  for (std::size_t c = 0; c < kProcessEnds.size(); ++c)
    out.Sample("mac_gateway_session_processes_ended_total", {{"cause", kProcessEnds[c]}}, ended_[c]);
  return out.Take();
}

}  // namespace mac::gateway
