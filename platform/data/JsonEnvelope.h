#pragma once
// A JSON text whose root object wraps a list of values (a remote call: its id, its method,
// its arguments), read with one parse: the whole text is checked first (well formed
// everywhere, no object repeating a key), then the root's members are taken from the same
// parse and the list is read as DecodeJsonArray reads one.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Variant.h"

namespace mac {

enum class JsonKind { Null, Boolean, Number, Text, Object, Array };

// The first key that an object of the text repeats (objects inside a value before the object
// holding it), with whether that object is the root.
struct JsonRepeatedKey {
  std::string Key;
  bool AtRoot = false;
};

// A member of the root object: its kind and, for null, a truth value, a number or a text, its
// value (integers within 64 signed bits stay integers, other numbers are floating point).
struct JsonMember {
  JsonKind Kind = JsonKind::Null;
  Variant Value;
};

struct JsonEnvelope {
  JsonKind Root = JsonKind::Null;
  std::optional<JsonRepeatedKey> Repeated;
  // The root object's members that were asked for and are present.
  std::map<std::string, JsonMember, std::less<>> Members;
  // The values of the list member, when the root is an object that repeats no key and that
  // member is an array whose values can all be read.
  std::optional<std::vector<Variant>> List;
};

// Raises EConvertError when the text is not well-formed JSON, wherever the fault is.
JsonEnvelope ReadJsonEnvelope(std::string_view json, const std::vector<std::string_view>& memberKeys,
                              std::string_view listKey);

}  // namespace mac
