#pragma once
// A small streaming JSON writer: strings escaped as JSON requires, numbers through
// std::to_chars (shortest round-trip form), no pretty printing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace mac {

class Variant;

class JsonWriter {
public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view k);
  JsonWriter& String(std::string_view s);
  JsonWriter& Number(double d);  // raises EConvertError on a non-finite number
  JsonWriter& Integer(std::int64_t i);
  JsonWriter& Bool(bool b);
  JsonWriter& Null();
  // A date as {"$date":"YYYY-MM-DDTHH:MM:SS"}; inside packet rows dates are plain strings.
  JsonWriter& Date(TDateTime d);
  // Any variant value, packets and objects included.
  JsonWriter& Value(const Variant& v);
  // A JSON text written as it stands (the caller vouches for it).
  JsonWriter& Raw(std::string_view json);

  // The same values put into room the caller made, for a writer that lays out a container
  // itself (the rows of a packet): at most MaxTextBytes(n) bytes for a text of n bytes,
  // kMaxNumberBytes for a number. They raise as the members above do and give the end.
  static constexpr std::size_t MaxTextBytes(std::size_t n) { return 6 * n + 2; }
  static constexpr std::size_t kMaxNumberBytes = 32;
  static char* PutString(char* at, std::string_view s);
  static char* PutNumber(char* at, double d);
  static char* PutInteger(char* at, std::int64_t i);

  const std::string& str() const { return out_; }
  std::string Take() { return std::move(out_); }

private:
  // Raises unless the text is valid UTF-8; gives how many bytes lead it that need no escape.
  static std::size_t CheckedPlainPrefix(std::string_view s);
  static char* PutChecked(char* at, std::string_view s, std::size_t plain);
  void Separate();
  JsonWriter& Open(char bracket);
  JsonWriter& Close(char bracket);
  std::string out_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool afterKey_ = false;
};

// "YYYY-MM-DDTHH:MM:SS" for a day number, and back (EConvertError on a bad text).
std::string IsoDateTime(TDateTime d);
TDateTime ParseIsoDateTime(std::string_view s);

}  // namespace mac
