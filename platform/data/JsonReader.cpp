#include "platform/data/JsonReader.h"

#include <memory>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonDom.h"
#include "platform/data/JsonWriter.h"

namespace mac {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

constexpr const char* kWhat = "JSON value";

[[noreturn]] void Fail(const std::string& path, const std::string& detail) {
  throw EConvertError(std::string(kWhat) + (path.empty() ? "" : " at " + path) + ": " + detail);
}

bool Has(object o, const char* key) {
  element e;
  return !o[key].get(e);
}

Variant ReadValue(element e, const std::string& path);

Variant ReadObject(object o, const std::string& path) {
  if (o.size() == 1 && Has(o, "$date")) {
    std::string_view text;
    if (o["$date"].get_string().get(text)) Fail(path, "\"$date\" must be a text");
    try {
      return Variant(ParseIsoDateTime(text));
    } catch (const EConvertError& err) {
      Fail(path, err.Message());
    }
  }
  if (Has(o, "fields") && Has(o, "rows"))
    return Variant(std::make_shared<const DataPacket>(jsondom::ReadPacket(o, "Data packet")));
  if (Has(o, "fields") && Has(o, "changes"))
    return Variant(std::make_shared<const DeltaPacket>(jsondom::ReadDelta(o, "Delta packet")));
  VariantObject members;
  for (auto [key, value] : o) {
    std::string name(key);
    std::string memberPath = path.empty() ? name : path + "." + name;
    members.insert_or_assign(name, ReadValue(value, memberPath));
  }
  return Variant(std::move(members));
}

Variant ReadValue(element e, const std::string& path) {
  switch (e.type()) {
    case element_type::NULL_VALUE: return Variant();
    case element_type::BOOL: return Variant(bool(e.get_bool().value_unsafe()));
    case element_type::INT64: return Variant(e.get_int64().value_unsafe());
    // Integers beyond the signed range are kept as floating point rather than refused.
    case element_type::UINT64: return Variant(static_cast<double>(e.get_uint64().value_unsafe()));
    case element_type::DOUBLE: return Variant(e.get_double().value_unsafe());
    case element_type::STRING: return Variant(std::string(e.get_string().value_unsafe()));
    case element_type::OBJECT: return ReadObject(e.get_object().value_unsafe(), path);
    case element_type::ARRAY: Fail(path, "an array is no value here");
  }
  Fail(path, "unknown kind of value");
}

}  // namespace

Variant DecodeJsonValue(std::string_view json) {
  element root = jsondom::Parse(json, kWhat);
  if (root.type() == element_type::ARRAY)
    Fail("", "expected a single value, found an array");
  return ReadValue(root, "");
}

std::vector<Variant> DecodeJsonArray(std::string_view json) {
  element root = jsondom::Parse(json, "JSON array");
  simdjson::dom::array items;
  if (root.get_array().get(items))
    throw EConvertError(std::string("JSON array: expected an array, found ") +
                        jsondom::ElementKind(root.type()));
  std::vector<Variant> values;
  values.reserve(items.size());
  for (element item : items) values.push_back(ReadValue(item, "[" + std::to_string(values.size()) + "]"));
  return values;
}

}  // namespace mac
