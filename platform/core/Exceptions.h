#pragma once
// The platform's exception kinds. Nothing catches an exception for good except the
// application's handler at the top of each input event, which ignores EAbort.
#include <stdexcept>
#include <string>

namespace mac {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  const std::string Message() const { return what(); }
};

// The silent abort: ends an operation without a report.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
  explicit EAbort(const std::string& message) : Exception(message) {}
};

class EDatabaseError : public Exception {
  using Exception::Exception;
};

class EInvalidOperation : public Exception {
  using Exception::Exception;
};

class EConvertError : public Exception {
  using Exception::Exception;
};

// A failed remote call: transport failure, JSON-RPC error or a result with status error.
class EServerError : public Exception {
  using Exception::Exception;
};

// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace mac
