#include "platform/data/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

namespace {

// Eight bytes at a time: whether any is a quote, a backslash or a control character, the
// bytes a JSON text escapes. A byte found marks its word; which byte it is, the byte loop
// that follows tells.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; }
constexpr bool NeedsEscape(std::uint64_t x) {
  return (((x - kOnes * 0x20) & ~x & kHighBits) | ZeroBytes(x ^ (kOnes * '"')) |
          ZeroBytes(x ^ (kOnes * '\\'))) != 0;
}

struct TextScan {
  std::size_t plain;  // bytes before the first that needs an escape
  bool ascii;
};

std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The last bytes of a text, fewer than eight, as one word with blanks (which need no
// escape) after them, read with loads of a fixed size that stay inside the text.
std::uint64_t LoadTail(const char* p, std::size_t n) {
  if (n == 0) return kOnes * ' ';
  std::uint64_t word = 0;
  if (n >= 4) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    word = lo | (static_cast<std::uint64_t>(hi) << (8 * (n - 4)));
  } else {
    for (std::size_t i = 0; i < n; ++i) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return word | (kOnes * ' ') << (8 * n);
}

TextScan Scan(std::string_view s) {
  std::uint64_t high = 0;
  std::size_t i = 0;
  bool escape = false;
  for (; i + 8 <= s.size(); i += 8) {
    const std::uint64_t word = Load8(s.data() + i);
    high |= word;
    if (NeedsEscape(word)) {
      escape = true;
      break;
    }
  }
  if (!escape) {
    const std::uint64_t word = LoadTail(s.data() + i, s.size() - i);
    if (!NeedsEscape(word)) return {s.size(), ((high | word) & kHighBits) == 0};
  }
  // Which byte it is, and whether any past it leaves ASCII.
  std::size_t plain = i;
  for (; plain < s.size(); ++plain) {
    const auto c = static_cast<unsigned char>(s[plain]);
    if (c == '"' || c == '\\' || c < 0x20) break;
  }
  for (std::size_t j = i; j < s.size(); ++j) high |= static_cast<unsigned char>(s[j]);
  return {plain, (high & kHighBits) == 0};
}

}  // namespace

JsonWriter& JsonWriter::String(std::string_view s) {
  // Checked before anything is written, so that a refused text leaves no separator behind.
  const std::size_t plain = CheckedPlainPrefix(s);
  Separate();
  const std::size_t at = out_.size();
  out_.resize(at + MaxTextBytes(s.size()));
  out_.resize(static_cast<std::size_t>(PutChecked(out_.data() + at, s, plain) - out_.data()));
  return *this;
}

char* JsonWriter::PutString(char* at, std::string_view s) { return PutChecked(at, s, CheckedPlainPrefix(s)); }

std::size_t JsonWriter::CheckedPlainPrefix(std::string_view s) {
  const TextScan scan = Scan(s);
  // A text that is no valid UTF-8 would make a JSON text no reader accepts; plain ASCII is
  // valid as it stands.
  if (!scan.ascii && !simdjson::validate_utf8(s.data(), s.size()))
    throw EConvertError("A text to be sent is not valid UTF-8");
  return scan.plain;
}

char* JsonWriter::PutChecked(char* at, std::string_view s, std::size_t plain) {
  static constexpr char kHex[] = "0123456789abcdef";
  *at++ = '"';
  // An empty view may hold no pointer at all, which memcpy must not be given.
  if (plain) std::memcpy(at, s.data(), plain);
  at += plain;
  for (std::size_t i = plain; i < s.size(); ++i) {
    const char c = s[i];
    const char* escape = nullptr;
    switch (c) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) {
          *at++ = c;
          continue;
        }
        *at++ = '\\';
        *at++ = 'u';
        *at++ = '0';
        *at++ = '0';
        *at++ = kHex[(c >> 4) & 0xF];
        *at++ = kHex[c & 0xF];
        continue;
    }
    *at++ = escape[0];
    *at++ = escape[1];
  }
  *at++ = '"';
  return at;
}

JsonWriter& JsonWriter::Number(double d) {
  if (!std::isfinite(d)) throw EConvertError("A non-finite number cannot be sent");
  Separate();
  char buf[kMaxNumberBytes];
  out_.append(buf, PutNumber(buf, d));
  return *this;
}

char* JsonWriter::PutNumber(char* at, double d) {
  if (!std::isfinite(d)) throw EConvertError("A non-finite number cannot be sent");
  char* end;
  // Small whole numbers, the most common, are written as integers are; their shortest form
  // is their digits (from 100000 on it may be an exponent form).
  if (d > -100000 && d < 100000 && d == static_cast<double>(static_cast<std::int64_t>(d)) &&
      !(d == 0 && std::signbit(d))) {
    end = PutInteger(at, static_cast<std::int64_t>(d));
  } else {
    end = std::to_chars(at, at + kMaxNumberBytes - 2, d).ptr;
    // A whole number keeps its point so that it reads back as floating point, not as an
    // integer.
    if (std::find_if(at, end, [](char c) { return c == '.' || c == 'e'; }) != end) return end;
  }
  *end++ = '.';
  *end++ = '0';
  return end;
}

JsonWriter& JsonWriter::Integer(std::int64_t i) {
  Separate();
  char buf[kMaxNumberBytes];
  out_.append(buf, PutInteger(buf, i));
  return *this;
}

char* JsonWriter::PutInteger(char* at, std::int64_t i) { return std::to_chars(at, at + 24, i).ptr; }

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
