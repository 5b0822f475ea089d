#include "platform/data/JsonWriter.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <simdjson.h>

#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac {

namespace {

// Day number 0 is 1899-12-30, 25569 days before the start of the Unix calendar.
constexpr int kDayNumberOfUnixEpoch = 25569;
constexpr std::int64_t kMsPerDay = 86'400'000;

void AppendDigits(std::string& out, int value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

// Reads exactly `width` digits at pos; false when any is no digit.
bool ReadDigits(std::string_view s, std::size_t pos, int width, int& value) {
  if (pos + static_cast<std::size_t>(width) > s.size()) return false;
  value = 0;
  for (int i = 0; i < width; ++i) {
    char c = s[pos + static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

[[noreturn]] void BadIsoText(std::string_view s) {
  throw EConvertError("'" + std::string(s) +
                      "' is not a date in the form YYYY-MM-DDTHH:MM:SS");
}

}  // namespace

std::string IsoDateTime(TDateTime d) {
  if (!std::isfinite(d.Value)) throw EConvertError("A non-finite number is not a date");
  // The platform's day number counts days before 1899-12-30 downwards and keeps the time of
  // day as the absolute value of the fraction.
  double wholeDays = std::trunc(d.Value);
  auto ms = static_cast<std::int64_t>(std::llround(std::fabs(d.Value - wholeDays) * kMsPerDay));
  auto days = static_cast<std::int64_t>(wholeDays);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++days;
  }
  std::chrono::year_month_day ymd{
      std::chrono::sys_days{std::chrono::days{days - kDayNumberOfUnixEpoch}}};
  int year = static_cast<int>(ymd.year());
  if (year < 1 || year > 9999) throw EConvertError("The date is outside the years 1 to 9999");
  std::string out;
  out.reserve(23);
  AppendDigits(out, year, 4);
  out += '-';
  AppendDigits(out, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
  out += '-';
  AppendDigits(out, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
  out += 'T';
  AppendDigits(out, static_cast<int>(ms / 3'600'000), 2);
  out += ':';
  AppendDigits(out, static_cast<int>(ms / 60'000 % 60), 2);
  out += ':';
  AppendDigits(out, static_cast<int>(ms / 1000 % 60), 2);
  if (ms % 1000 != 0) {
    out += '.';
    AppendDigits(out, static_cast<int>(ms % 1000), 3);
  }
  return out;
}

TDateTime ParseIsoDateTime(std::string_view s) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  if (!ReadDigits(s, 0, 4, year) || s.size() < 10 || s[4] != '-' || !ReadDigits(s, 5, 2, month) ||
      s[7] != '-' || !ReadDigits(s, 8, 2, day))
    BadIsoText(s);
  if (s.size() > 10) {
    if (s.size() < 19 || s[10] != 'T' || !ReadDigits(s, 11, 2, hour) || s[13] != ':' ||
        !ReadDigits(s, 14, 2, minute) || s[16] != ':' || !ReadDigits(s, 17, 2, second))
      BadIsoText(s);
    if (s.size() > 19) {
      // Fractions of a second: up to milliseconds are kept, finer digits are rounded away.
      if (s[19] != '.' || s.size() == 20) BadIsoText(s);
      double scale = 100;
      double fraction = 0;
      for (std::size_t i = 20; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') BadIsoText(s);
        fraction += (s[i] - '0') * scale;
        scale /= 10;
      }
      ms = static_cast<int>(std::lround(fraction));
    }
  }
  std::chrono::year_month_day ymd{std::chrono::year{year},
                                  std::chrono::month{static_cast<unsigned>(month)},
                                  std::chrono::day{static_cast<unsigned>(day)}};
  if (year < 1 || !ymd.ok() || hour > 23 || minute > 59 || second > 59) BadIsoText(s);
  double days = static_cast<double>(std::chrono::sys_days{ymd}.time_since_epoch().count() +
                                    kDayNumberOfUnixEpoch);
  double time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + ms) /
                static_cast<double>(kMsPerDay);
  return TDateTime(days < 0 ? days - time : days + time);
}

void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (first_.empty()) return;
  if (first_.back())
    first_.back() = false;
  else
    out_ += ',';
}

JsonWriter& JsonWriter::Open(char bracket) {
  Separate();
  out_ += bracket;
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
  out_ += bracket;
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginObject() { return Open('{'); }
JsonWriter& JsonWriter::EndObject() { return Close('}'); }
JsonWriter& JsonWriter::BeginArray() { return Open('['); }
JsonWriter& JsonWriter::EndArray() { return Close(']'); }

JsonWriter& JsonWriter::Key(std::string_view k) {
  String(k);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view s) {
  // A text that is no valid UTF-8 would make a JSON text no reader accepts.
  if (!simdjson::validate_utf8(s.data(), s.size()))
    throw EConvertError("A text to be sent is not valid UTF-8");
  Separate();
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += '"';
  for (char c : s) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out_ += "\\u00";
          out_ += kHex[(c >> 4) & 0xF];
          out_ += kHex[c & 0xF];
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::Number(double d) {
  if (!std::isfinite(d)) throw EConvertError("A non-finite number cannot be sent");
  Separate();
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out_ += text;
  // A whole number keeps its point so that it reads back as floating point, not as an integer.
  if (text.find_first_of(".e") == std::string_view::npos) out_ += ".0";
  return *this;
}

JsonWriter& JsonWriter::Integer(std::int64_t i) {
  Separate();
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, i);
  out_.append(buf, end);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool b) {
  Separate();
  out_ += b ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Date(TDateTime d) {
  std::string iso = IsoDateTime(d);
  return BeginObject().Key("$date").String(iso).EndObject();
}

JsonWriter& JsonWriter::Value(const Variant& v) {
  switch (v.Type()) {
    case VarType::Null: return Null();
    case VarType::Bool: return Bool(v.AsBool());
    case VarType::Integer: return Integer(v.AsInteger());
    case VarType::Float: return Number(v.AsFloat());
    case VarType::String: return String(v.AsString());
    case VarType::DateTime: return Date(v.AsDateTime());
    case VarType::Packet: WritePacket(*this, v.AsPacket()); return *this;
    case VarType::Delta: WriteDelta(*this, v.AsDelta()); return *this;
    case VarType::Object:
      BeginObject();
      for (const auto& [name, member] : v.AsObject()) Key(name).Value(member);
      return EndObject();
  }
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  Separate();
  out_ += json;
  return *this;
}

}  // namespace mac
