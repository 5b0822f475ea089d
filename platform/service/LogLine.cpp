/*
 * Builds a log line as text or JSON from an event and its fields. FormatLogLine picks the form;
 * text values pass through PutText, JSON ones through PutJsonString, while the time, level and
 * field names are written without the text form's quoting.
 */
#include "platform/service/LogLine.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/LogText.h"
#include "platform/text/Utf8.h"

namespace mac::service {
namespace {

bool NeedsQuotes(std::string_view value) {
  return value.empty() || value.find_first_of(" \"=") != std::string_view::npos;
}

// Doubles backslashes and escapes quotes before LogText runs, because the reverse order would
// double any backslash LogText itself wrote. The value say "hi" comes out as "say \"hi\"", and an
// empty one as "".
void PutText(std::string& line, std::string_view value) {
  if (!NeedsQuotes(value)) {
    line += LogText(value);
    return;
  }
  std::string quoted;
  quoted.reserve(value.size());
  for (const char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  line += '"';
  line += LogText(quoted);
  line += '"';
}

void PutJsonString(JsonWriter& json, std::string_view value) {
  try {
    json.String(value);
  } catch (const EConvertError&) {
    // Not UTF-8: its bad bytes shown as U+FFFD rather than the line lost.
    json.String(Utf8Encode(Utf8Decode(value)));
  }
}

}  // namespace

std::optional<LogFormat> LogFormatNamed(std::string_view name) {
  if (name == "text") return LogFormat::Text;
  if (name == "json") return LogFormat::Json;
  return std::nullopt;
}

// The view points into this thread's buffer, which the thread's first call in another second
// overwrites, so use it at once or copy it.
std::string_view UtcTimeStamp() {
  thread_local std::time_t shown = -1;
  thread_local char text[32];
  const std::time_t t = std::time(nullptr);
  if (t != shown) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    shown = t;
  }
  return text;
}

std::string FormatLogLine(LogFormat format, std::string_view time, std::string_view level, std::string_view event,
                          std::initializer_list<LogField> fields) {
  if (format == LogFormat::Text) {
    std::string line(time);
    if (level != "info") {
      line += ' ';
      line += level;
    }
    line += ' ';
    line += LogText(event);
    for (const LogField& f : fields) {
      line += ' ';
      line += f.Name;
      line += '=';
      PutText(line, f.Value);
    }
    return line;
  }
  JsonWriter json;
  json.BeginObject().Key("time").String(time).Key("level").String(level).Key("event");
  PutJsonString(json, event);
  for (const LogField& f : fields) {
    json.Key(f.Name);
    // A Number field goes in unchecked, so its Value must already be valid JSON number text.
    if (f.Number)
      json.Raw(f.Value);
    else
      PutJsonString(json, f.Value);
  }
  json.EndObject();
  return json.Take();
}

}  // namespace mac::service
