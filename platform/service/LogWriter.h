#pragma once
// Where a server's log lines go: standard error (the journal under systemd), one write per line
// so that the lines of concurrent threads never interleave.
#include <initializer_list>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/service/LogLine.h"

namespace mac::service {

class LogWriter {
public:
  explicit LogWriter(LogFormat format = LogFormat::Text, int fd = STDERR_FILENO) : format_(format), fd_(fd) {}

  LogFormat Format() const { return format_; }

  // An event of this moment, in the chosen format.
  void Event(std::string_view event, std::initializer_list<LogField> fields = {},
             std::string_view level = "info") const;
  // A line a component wrote in its own words, stamped with this moment: as it is in the text
  // form, {"event":"message","message":...} in JSON.
  void Message(std::string_view text) const;
  // A line already formatted (and stamped) by its writer.
  void Write(std::string_view line) const;

private:
  LogFormat format_;
  int fd_;
};

}  // namespace mac::service
