#pragma once
// The sizes a request is held to, and what a request refused for breaking a rule is answered.
#include <cstddef>
#include <string_view>

#include "platform/http/HttpMessage.h"

namespace mac::http {

struct ReadLimits {
  std::size_t HeadLimit = 16 * 1024;   // request line and header fields; each chunk line too
  std::size_t BodyLimit = 1024 * 1024;
};

// Why a request is refused: the status of the answer that closes the connection.
struct Refusal {
  Status Code = Status::bad_request;
  std::string_view Reason;  // for the log
};

}  // namespace mac::http
