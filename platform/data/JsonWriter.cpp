#include "platform/data/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <simdjson.h>

#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac {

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
  // Texts are mostly plain: runs of characters that need no escape go in whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
    out_.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      default:
        out_ += "\\u00";
        out_ += kHex[(c >> 4) & 0xF];
        out_ += kHex[c & 0xF];
    }
  }
  out_.append(s.data() + run, s.size() - run);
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
