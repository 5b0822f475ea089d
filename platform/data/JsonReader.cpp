#include "platform/data/JsonReader.h"

#include <memory>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonParse.h"
#include "platform/data/JsonWriter.h"

namespace mac {

namespace {

namespace od = simdjson::ondemand;

constexpr const char* kWhat = "JSON value";
// Objects nest no deeper in what remote calls pass; deeper texts are refused, not recursed.
constexpr int kMaxDepth = 32;

[[noreturn]] void Fail(const std::string& path, const std::string& detail) {
  // For path "a.b" the message starts "JSON value at a.b: "; the root has an empty path and gets
  // no "at" part.
  throw EConvertError(std::string(kWhat) + (path.empty() ? "" : " at " + path) + ": " + detail);
}

template <typename T, typename Result>
T Take(Result result) {
  return jsonparse::Take<T>(std::move(result), kWhat);
}

Variant ReadObject(od::object o, const std::string& path, int depth);

// A value or the whole document: both read the same way.
template <typename Json>
Variant ReadValue(Json& v, const std::string& path, int depth) {
  const od::json_type t = Take<od::json_type>(v.type());
  if (t == od::json_type::array) Fail(path, "an array is no value here");
  if (t != od::json_type::object) return jsonparse::ScalarValue(v, t, kWhat);
  if (depth >= kMaxDepth) Fail(path, "objects nested too deeply");
  return ReadObject(Take<od::object>(v.get_object()), path, depth + 1);
}

Variant ReadPacketValue(od::object o, const std::string& path, std::size_t checked) {
  if (auto error = o.reset().error()) jsonparse::Malformed(kWhat, error);
  std::string what = path.empty() ? "Packet" : "Packet at " + path;
  // Packets that come as values are the results of remote reads, read into the table a data
  // set can take over whole.
  jsonparse::PacketParts parts = jsonparse::ReadParts(o, what.c_str(), true, checked);
  if (parts.Table)
    return Variant(std::make_shared<const TablePacket>(std::move(parts.Fields), std::move(*parts.Table)));
  if (parts.Changes)
    return Variant(std::make_shared<const DeltaPacket>(DeltaPacket{std::move(parts.Fields), std::move(*parts.Changes)}));
  Fail(path, "an object with \"fields\" needs \"rows\" or \"changes\"");
}

Variant ReadObject(od::object o, const std::string& path, int depth) {
  VariantObject members;
  std::optional<TDateTime> date;
  std::size_t read = 0;
  std::optional<std::string> arrayAt;
  for (auto member : o) {
    od::field f = Take<od::field>(member);
    // These names make the object a packet; the whole object is then read as one, but for the
    // members already read here.
    if (jsonparse::IsPacketKey(f)) return ReadPacketValue(o, path, read);
    ++read;
    std::string key(Take<std::string_view>(f.unescaped_key()));
    std::string memberPath = path.empty() ? key : path + "." + key;
    od::value v = f.value();
    if (Take<od::json_type>(v.type()) == od::json_type::array) {
      // A packet may carry lists of its own beside its fields, and a packet key may yet come:
      // only a plain object refuses them, once it is known to be one.
      jsonparse::CheckUnread(v, kWhat);
      if (!arrayAt) arrayAt = memberPath;
      continue;
    }
    if (key == "$date") {
      if (Take<od::json_type>(v.type()) != od::json_type::string) Fail(path, "\"$date\" must be a text");
      try {
        date = ParseIsoDateTime(Take<std::string_view>(v.get_string()));
      } catch (const EConvertError& err) {
        Fail(path, err.Message());
      }
      continue;
    }
    members.insert_or_assign(std::move(key), ReadValue(v, memberPath, depth));
  }
  if (arrayAt) Fail(*arrayAt, "an array is no value here");
  if (date) {
    if (!members.empty()) Fail(path, "a date object holds nothing but \"$date\"");
    return Variant(*date);
  }
  return Variant(std::move(members));
}

}  // namespace

Variant DecodeJsonValue(std::string_view json) {
  od::document& doc = jsonparse::Parse(json, kWhat);
  // Tested here so that an array at the root gets its own message instead of the one ReadValue
  // gives for nested arrays.
  if (Take<od::json_type>(doc.type()) == od::json_type::array) Fail("", "expected a single value, found an array");
  Variant v = ReadValue(doc, "", 0);
  // The parser reads only as far as it is asked to, so text after a complete root object would
  // otherwise go unnoticed.
  jsonparse::CheckEnd(doc, kWhat);
  return v;
}

std::vector<Variant> DecodeJsonArray(std::string_view json) {
  od::document& doc = jsonparse::Parse(json, "JSON array");
  od::json_type t = Take<od::json_type>(doc.type());
  if (t != od::json_type::array)
    throw EConvertError(std::string("JSON array: expected an array, found ") + jsonparse::KindName(t));
  std::vector<Variant> values = jsonparse::ReadValueList(Take<od::array>(doc.get_array()));
  jsonparse::CheckEnd(doc, "JSON array");
  return values;
}

namespace jsonparse {

Variant NumberValue(od::number n) {
  switch (n.get_number_type()) {
    case od::number_type::signed_integer: return Variant(n.get_int64());
    // Integers beyond the signed range are kept as floating point rather than refused.
    case od::number_type::unsigned_integer: return Variant(static_cast<double>(n.get_uint64()));
    case od::number_type::floating_point_number: break;
  }
  return Variant(n.get_double());
}

std::vector<Variant> ReadValueList(od::array items) {
  std::vector<Variant> values;
  for (auto item : items) {
    od::value v = Take<od::value>(item, kWhat);
    values.push_back(ReadValue(v, "[" + std::to_string(values.size()) + "]", 0));
  }
  return values;
}

}  // namespace jsonparse

}  // namespace mac
