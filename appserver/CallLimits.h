#pragma once
// What one call may cost the database: how many changes a delta may carry and how large a
// read's answer may grow, and the deadline it must be over by (which the server sets). A call
// past a limit fails with a message for the user and stores nothing.
#include <chrono>
#include <cstddef>

#include "platform/core/Exceptions.h"

namespace mac::appserver {

using CallClock = std::chrono::steady_clock;
using Deadline = CallClock::time_point;

struct CallLimits {
  std::size_t MaxDeltaChanges = 10000;
  std::size_t MaxAnswerRows = 20000;
  std::size_t MaxAnswerBytes = 16u << 20;  // the rows' values, before encoding
};

// A call's deadline passed: its transaction was rolled back.
class DeadlineExceeded : public Exception {
  using Exception::Exception;
};

// A read whose answer would pass a limit of CallLimits.
class AnswerTooLarge : public Exception {
  using Exception::Exception;
};

// A save on a database the server can only read (SQLite: its file is read-only): refused with
// kReadOnlyMessage, nothing stored.
class DatabaseReadOnly : public Exception {
  using Exception::Exception;
};

// Raises DeadlineExceeded with `message` once `deadline` has passed.
inline void CheckDeadline(Deadline deadline, const char* message) {
  if (CallClock::now() >= deadline) throw DeadlineExceeded(message);
}

// Raises AnswerTooLarge once an answer of `rows` rows and `bytes` bytes passes a limit.
void CheckAnswerSize(const CallLimits& limits, std::size_t rows, std::size_t bytes);

inline constexpr const char* kWriteDeadlineMessage =
    "O servidor não concluiu a gravação no prazo; nada foi gravado. Tente novamente.";
inline constexpr const char* kReadOnlyMessage =
    "O banco de dados do servidor de aplicação está somente para leitura: as gravações estão "
    "suspensas e nada foi gravado. Avise o suporte.";
inline constexpr const char* kReadDeadlineMessage =
    "O servidor não concluiu a consulta no prazo. Tente novamente.";

}  // namespace mac::appserver
