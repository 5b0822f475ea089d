#pragma once
// The servers' log lines, in either of the two formats an operator may choose (log_format):
//   text  2027-01-02T12:03:41Z stopping signal=SIGTERM
//   json  {"time":"2027-01-02T12:03:41Z","level":"info","event":"stopping","signal":"SIGTERM"}
// Values come from clients as often as not: in either format a control character is escaped,
// so that no value can start a line of its own.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace mac::service {

enum class LogFormat { Text, Json };

// "text" or "json"; nullopt for any other name.
std::optional<LogFormat> LogFormatNamed(std::string_view name);

struct LogField {
  std::string_view Name;
  std::string_view Value;
  bool Number = false;  // written bare in JSON (a duration, a count)
};

// The time stamp of log lines, UTC to the second; formatted once a second per thread.
std::string_view UtcTimeStamp();

// One line without its line end. Level "info" is left out of the text form.
std::string FormatLogLine(LogFormat format, std::string_view time, std::string_view level, std::string_view event,
                          std::initializer_list<LogField> fields);

}  // namespace mac::service
