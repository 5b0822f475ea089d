#include "appserver/CallLogLine.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "appserver/CallMetrics.h"

namespace mac::appserver {
namespace {

// The outcome as the metrics label it, and what the text form says after that word.
struct OutcomeParts {
  std::string_view Kind;
  std::string_view Detail;
};

OutcomeParts PartsOf(std::string_view outcome) {
  const auto rest = [&](std::string_view word) {
    const std::string_view detail = outcome.substr(word.size());
    return detail.substr(std::min(detail.find_first_not_of(": "), detail.size()));
  };
  switch (OutcomeOf(outcome)) {
    case CallOutcome::Ok: return {"ok", {}};
    case CallOutcome::Dropped: return {"dropped", {}};
    case CallOutcome::RpcError: return {"rpc_error", rest("rpc-error")};
    case CallOutcome::Error: break;
  }
  return {"error", rest("error")};
}

}  // namespace

void LogCall(const service::LogWriter& log, const CallLogFacts& call) {
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3f", call.Milliseconds);
  const CallAnswer& answer = call.Answer;
  std::string words = answer.Method + " " + duration + " ms " + answer.Outcome;
  // The id nginx gave the request, so that its access log and this line can be matched.
  if (!call.RequestId.empty()) {
    words += " request_id=";
    words += call.RequestId;
  }
  const OutcomeParts outcome = PartsOf(answer.Outcome);
  log.Described(words, "call",
                {{"method", answer.Method},
                 {"duration_ms", duration, true},
                 {"outcome", outcome.Kind},
                 {"detail", outcome.Detail},
                 {"planner", call.Planner},
                 {"request_id", call.RequestId}});
}

}  // namespace mac::appserver
