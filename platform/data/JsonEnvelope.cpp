#include "platform/data/JsonEnvelope.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonParse.h"

namespace mac {

namespace {

namespace od = simdjson::ondemand;

constexpr const char* kWhat = "JSON text";
// As deep as the document parser nests before it refuses a text.
constexpr int kMaxDepth = 1024;

template <typename T, typename Result>
T Take(Result result) {
  return jsonparse::Take<T>(std::move(result), kWhat);
}

JsonKind KindOf(od::json_type t) {
  switch (t) {
    case od::json_type::null: return JsonKind::Null;
    case od::json_type::boolean: return JsonKind::Boolean;
    case od::json_type::number: return JsonKind::Number;
    case od::json_type::string: return JsonKind::Text;
    case od::json_type::object: return JsonKind::Object;
    case od::json_type::array: return JsonKind::Array;
  }
  jsonparse::Malformed(kWhat, simdjson::INCORRECT_TYPE);
}

// Walks a value to its end, raising at the first fault and noting the first repeated key.
template <typename Json>
void Check(Json& v, bool root, int depth, std::optional<JsonRepeatedKey>& repeated) {
  const od::json_type t = Take<od::json_type>(v.type());
  if (t != od::json_type::array && t != od::json_type::object) {
    jsonparse::ScalarValue(v, t, kWhat);
    return;
  }
  if (depth >= kMaxDepth) jsonparse::Malformed(kWhat, simdjson::DEPTH_ERROR);
  if (t == od::json_type::array) {
    for (auto item : Take<od::array>(v.get_array())) {
      od::value value = Take<od::value>(item);
      Check(value, false, depth + 1, repeated);
    }
    return;
  }
  std::vector<std::string_view> keys;
  for (auto member : Take<od::object>(v.get_object())) {
    od::field field = Take<od::field>(member);
    keys.push_back(Take<std::string_view>(field.unescaped_key()));
    od::value value = field.value();
    Check(value, false, depth + 1, repeated);
  }
  if (repeated) return;
  std::sort(keys.begin(), keys.end());
  const auto twice = std::adjacent_find(keys.begin(), keys.end());
  if (twice != keys.end()) repeated = JsonRepeatedKey{std::string(*twice), root};
}

}  // namespace

JsonEnvelope ReadJsonEnvelope(std::string_view json, const std::vector<std::string_view>& memberKeys,
                              std::string_view listKey) {
  od::document& doc = jsonparse::Parse(json, kWhat);
  JsonEnvelope out;
  Check(doc, true, 0, out.Repeated);
  jsonparse::CheckEnd(doc, kWhat);

  // The text is sound: read again from the same parse what the caller takes from it.
  doc.rewind();
  out.Root = KindOf(Take<od::json_type>(doc.type()));
  if (out.Root != JsonKind::Object) return out;
  // Keys are matched as they read, escapes undone, in the order the text gives them.
  for (auto member : Take<od::object>(doc.get_object())) {
    od::field field = Take<od::field>(member);
    const std::string_view key = Take<std::string_view>(field.unescaped_key());
    if (std::find(memberKeys.begin(), memberKeys.end(), key) == memberKeys.end()) continue;
    od::value v = field.value();
    const od::json_type t = Take<od::json_type>(v.type());
    out.Members.emplace(std::string(key), JsonMember{KindOf(t), jsonparse::ScalarValue(v, t, kWhat)});
  }
  const auto list = out.Members.find(listKey);
  if (out.Repeated || list == out.Members.end() || list->second.Kind != JsonKind::Array) return out;
  // A list that does not read leaves the parse midway, so it is read last, on a pass of its own.
  doc.rewind();
  for (auto member : Take<od::object>(doc.get_object())) {
    od::field field = Take<od::field>(member);
    if (Take<std::string_view>(field.unescaped_key()) != listKey) continue;
    try {
      out.List = jsonparse::ReadValueList(Take<od::array>(field.value().get_array()));
    } catch (const EConvertError&) {
      out.List.reset();
    }
    break;
  }
  return out;
}

}  // namespace mac
