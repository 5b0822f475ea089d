#include "platform/service/LogWriter.h"

#include <cerrno>

namespace mac::service {

void LogWriter::Event(std::string_view event, std::initializer_list<LogField> fields, std::string_view level) const {
  Write(FormatLogLine(format_, UtcTimeStamp(), level, event, fields));
}

void LogWriter::Described(std::string_view words, std::string_view event, std::initializer_list<LogField> fields,
                          std::string_view level) const {
  if (format_ == LogFormat::Json) return Event(event, fields, level);
  // The words stand where the text form puts an event, without fields.
  Write(FormatLogLine(LogFormat::Text, UtcTimeStamp(), level, words, {}));
}

void LogWriter::Message(std::string_view text) const {
  if (format_ == LogFormat::Text) return Described(text, {}, {});
  Event("message", {{"message", text}});
}

void LogWriter::Write(std::string_view line) const {
  if (sink_) return sink_(line);
  std::string out;
  out.reserve(line.size() + 1);
  out += line;
  out += '\n';
  for (std::size_t done = 0; done < out.size();) {
    const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a log that cannot be written never stops the service
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace mac::service
