#pragma once
// Where a server's log lines go: standard error (the journal under systemd), one write per line
// so that the lines of concurrent threads never interleave; or a sink of the server's own (one
// that batches its writes, a test's).
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/service/LogLine.h"

namespace mac::service {

// Receives each whole line, without its line end, from any thread.
using LogSink = std::function<void(std::string_view line)>;

class LogWriter {
public:
  explicit LogWriter(LogFormat format = LogFormat::Text, int fd = STDERR_FILENO) : format_(format), fd_(fd) {}
  LogWriter(LogFormat format, LogSink sink) : format_(format), sink_(std::move(sink)) {}

  LogFormat Format() const { return format_; }

  // An event of this moment, in the chosen format.
  void Event(std::string_view event, std::initializer_list<LogField> fields = {},
             std::string_view level = "info") const;
  // An event the text form words as a sentence of its own (the words an operator knows from
  // the README), stamped with this moment; JSON gives its event and fields.
  void Described(std::string_view words, std::string_view event, std::initializer_list<LogField> fields,
                 std::string_view level = "info") const;
  // A line a component wrote in its own words, stamped with this moment: as it is in the text
  // form, {"event":"message","message":...} in JSON.
  void Message(std::string_view text) const;
  // A line already formatted (and stamped) by its writer.
  void Write(std::string_view line) const;

private:
  LogFormat format_;
  int fd_ = -1;
  LogSink sink_;
};

}  // namespace mac::service
