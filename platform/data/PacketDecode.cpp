// Data and delta packets from JSON (the form is described in Packet.h).
#include <cmath>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonDom.h"
#include "platform/data/JsonWriter.h"
#include "platform/data/Packet.h"
#include "platform/text/Utf8.h"

namespace mac::jsondom {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

const char* ElementKind(element_type t) {
  switch (t) {
    case element_type::ARRAY: return "an array";
    case element_type::OBJECT: return "an object";
    case element_type::INT64:
    case element_type::UINT64: return "an integer";
    case element_type::DOUBLE: return "a number";
    case element_type::STRING: return "a text";
    case element_type::BOOL: return "a truth value";
    case element_type::NULL_VALUE: return "null";
  }
  return "a value";
}

element Parse(std::string_view json, const char* what) {
  thread_local simdjson::dom::parser parser;
  element root;
  auto error = parser.parse(json.data(), json.size(), true).get(root);
  if (error)
    throw EConvertError(std::string(what) + " is not valid JSON: " +
                        simdjson::error_message(error));
  return root;
}

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  throw EConvertError(std::string(what) + ": " + detail);
}

element Member(object o, const char* key, const char* what, const std::string& where) {
  element e;
  if (o[key].get(e)) Fail(what, where + "has no \"" + key + "\"");
  return e;
}

array MemberArray(object o, const char* key, const char* what, const std::string& where) {
  element e = Member(o, key, what, where);
  array a;
  if (e.get_array().get(a))
    Fail(what, where + "\"" + key + "\" must be an array, not " + ElementKind(e.type()));
  return a;
}

bool ParseFieldType(std::string_view name, FieldType& type) {
  static constexpr std::pair<std::string_view, FieldType> kTypes[] = {
      {"string", FieldType::String},
      {"float", FieldType::Float},
      {"datetime", FieldType::DateTime},
      {"integer", FieldType::Integer}};
  for (const auto& [n, t] : kTypes)
    if (n == name) {
      type = t;
      return true;
    }
  return false;
}

std::vector<PacketField> ReadFields(object packet, const char* what) {
  array list = MemberArray(packet, "fields", what, "");
  std::vector<PacketField> fields;
  fields.reserve(list.size());
  for (element e : list) {
    std::string where = "field " + std::to_string(fields.size() + 1) + " ";
    object f;
    if (e.get_object().get(f)) Fail(what, where + "must be an object, not " + ElementKind(e.type()));
    PacketField field;
    std::string_view text;
    if (Member(f, "name", what, where).get_string().get(text) || text.empty())
      Fail(what, where + "needs a non-empty text as its name");
    field.Name = std::string(text);
    where = "field " + field.Name + " ";
    if (Member(f, "type", what, where).get_string().get(text) || !ParseFieldType(text, field.Type))
      Fail(what, where + "has an unknown type (string, float, datetime or integer expected)");
    element size;
    if (!f["size"].get(size)) {
      std::int64_t n = 0;
      if (size.get_int64().get(n) || n < 0 || n > 1'000'000)
        Fail(what, where + "has a size that is no whole number of characters");
      field.Size = static_cast<int>(n);
    }
    for (const PacketField& other : fields)
      if (SameText(other.Name, field.Name)) Fail(what, where + "appears twice");
    fields.push_back(std::move(field));
  }
  return fields;
}

// Where a value sits, built only when an error is reported.
struct CellPlace {
  const char* what;
  const char* rowKind;  // "row" or "change"
  std::size_t rowNumber;
  const char* side;  // "" or " (old)" / " (new)"
  [[noreturn]] void Fail(const std::string& detail) const {
    throw EConvertError(std::string(what) + ", " + rowKind + " " + std::to_string(rowNumber) +
                        side + ": " + detail);
  }
  [[noreturn]] void Fail(const PacketField& f, const std::string& detail) const {
    Fail("field " + f.Name + ": " + detail);
  }
};

[[noreturn]] void WrongCell(const CellPlace& place, const PacketField& f, element e,
                            const char* expected) {
  place.Fail(f, std::string("expected ") + expected + " or null, found " + ElementKind(e.type()));
}

Variant ReadCell(element e, const PacketField& f, const CellPlace& place) {
  element_type t = e.type();
  if (t == element_type::NULL_VALUE) return Variant();
  switch (f.Type) {
    case FieldType::String: {
      std::string_view s;
      if (e.get_string().get(s)) WrongCell(place, f, e, "a text");
      return Variant(std::string(s));
    }
    case FieldType::Float: {
      double d = 0;
      if (e.get_double().get(d)) WrongCell(place, f, e, "a number");
      if (!std::isfinite(d)) place.Fail(f, "the number is not finite");
      return Variant(d);
    }
    case FieldType::Integer: {
      std::int64_t i = 0;
      if (e.get_int64().get(i)) WrongCell(place, f, e, "an integer");
      return Variant(i);
    }
    case FieldType::DateTime: {
      std::string_view s;
      if (e.get_string().get(s)) WrongCell(place, f, e, "a date text");
      try {
        return Variant(ParseIsoDateTime(s));
      } catch (const EConvertError& err) {
        place.Fail(f, err.Message());
      }
    }
  }
  return Variant();
}

PacketRow ReadRow(element e, const std::vector<PacketField>& fields, const CellPlace& place) {
  array cells;
  if (e.get_array().get(cells)) place.Fail(std::string("must be an array, not ") + ElementKind(e.type()));
  if (cells.size() != fields.size())
    place.Fail("has " + std::to_string(cells.size()) + " values for " +
               std::to_string(fields.size()) + " fields");
  PacketRow row;
  row.reserve(fields.size());
  std::size_t i = 0;
  for (element cell : cells) {
    row.push_back(ReadCell(cell, fields[i], place));
    ++i;
  }
  return row;
}

bool ParseOp(std::string_view name, ChangeOp& op) {
  if (name == "update") op = ChangeOp::Update;
  else if (name == "insert") op = ChangeOp::Insert;
  else if (name == "delete") op = ChangeOp::Delete;
  else return false;
  return true;
}

}  // namespace

DataPacket ReadPacket(object packet, const char* what) {
  DataPacket p;
  p.Fields = ReadFields(packet, what);
  array rows = MemberArray(packet, "rows", what, "");
  p.Rows.reserve(rows.size());
  CellPlace place{what, "row", 0, ""};
  for (element row : rows) {
    ++place.rowNumber;
    p.Rows.push_back(ReadRow(row, p.Fields, place));
  }
  return p;
}

DeltaPacket ReadDelta(object delta, const char* what) {
  DeltaPacket d;
  d.Fields = ReadFields(delta, what);
  array changes = MemberArray(delta, "changes", what, "");
  d.Changes.reserve(changes.size());
  std::size_t number = 0;
  for (element e : changes) {
    ++number;
    CellPlace place{what, "change", number, ""};
    object o;
    if (e.get_object().get(o)) place.Fail(std::string("must be an object, not ") + ElementKind(e.type()));
    DeltaChange change;
    std::string_view op;
    element opElement;
    if (o["op"].get(opElement) || opElement.get_string().get(op) || !ParseOp(op, change.Op))
      place.Fail("needs an \"op\" of update, insert or delete");
    auto side = [&](const char* key, const char* label) {
      element row;
      if (o[key].get(row)) place.Fail(std::string("an ") + std::string(op) + " needs \"" + key + "\"");
      return ReadRow(row, d.Fields, CellPlace{what, "change", number, label});
    };
    if (change.Op != ChangeOp::Insert) change.Old = side("old", " (old)");
    if (change.Op != ChangeOp::Delete) change.New = side("new", " (new)");
    d.Changes.push_back(std::move(change));
  }
  return d;
}

}  // namespace mac::jsondom

namespace mac {

namespace {

template <typename Result, Result (*Read)(simdjson::dom::object, const char*)>
Result DecodeObject(std::string_view json, const char* what) {
  simdjson::dom::element root = jsondom::Parse(json, what);
  simdjson::dom::object o;
  if (root.get_object().get(o))
    throw EConvertError(std::string(what) + " must be a JSON object, not " +
                        jsondom::ElementKind(root.type()));
  return Read(o, what);
}

}  // namespace

DataPacket DecodePacket(std::string_view json) {
  return DecodeObject<DataPacket, &jsondom::ReadPacket>(json, "Data packet");
}

DeltaPacket DecodeDelta(std::string_view json) {
  return DecodeObject<DeltaPacket, &jsondom::ReadDelta>(json, "Delta packet");
}

}  // namespace mac
