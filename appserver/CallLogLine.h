#pragma once
// The log line of one call, the same fields in either format:
//   text  2027-01-02T12:03:41Z GetVdPax 0.412 ms error: Quantidade ... request_id=9f1c...
//   json  {"time":...,"level":"info","event":"call","method":"GetVdPax","duration_ms":0.412,
//          "outcome":"error","detail":"Quantidade ...","planner":"maria","request_id":"9f1c..."}
// Every JSON line has every field ("" when the request gave none), so that a reader can count on
// them. Nothing of the call's arguments or of the token is in it.
#include <string_view>

#include "appserver/CallDispatch.h"
#include "platform/service/LogWriter.h"

namespace mac::appserver {

struct CallLogFacts {
  const CallAnswer& Answer;
  double Milliseconds = 0;
  std::string_view Planner;    // as the caller's header named them
  std::string_view RequestId;  // the id nginx gave the request (X-Request-ID)
};

void LogCall(const service::LogWriter& log, const CallLogFacts& call);

}  // namespace mac::appserver
