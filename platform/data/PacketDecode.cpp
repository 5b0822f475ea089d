// Data and delta packets from JSON (the form is described in Packet.h), read in one pass
// with simdjson's on-demand parser straight into rows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonParse.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Utf8.h"

namespace mac::jsonparse {

const char* KindName(od::json_type t) {
  switch (t) {
    case od::json_type::array: return "an array";
    case od::json_type::object: return "an object";
    case od::json_type::number: return "a number";
    case od::json_type::string: return "a text";
    case od::json_type::boolean: return "a truth value";
    case od::json_type::null: return "null";
  }
  return "a value";
}

void Malformed(const char* what, simdjson::error_code error) {
  throw EConvertError(std::string(what) + " is not valid JSON: " + simdjson::error_message(error));
}

namespace {
thread_local std::string padded;
}

const char* ParsedEnd() { return padded.data() + padded.size(); }

od::document& Parse(std::string_view json, const char* what) {
  // The readers refuse what nests deeper than they allow, each with its own message; the
  // parser is given room beyond that so that its own limit (an assertion in checked builds) is
  // never what a deep text meets first.
  thread_local od::parser parser = [] {
    od::parser p;
    if (p.allocate(simdjson::SIMDJSON_PADDING, 2 * simdjson::DEFAULT_MAX_DEPTH) != simdjson::SUCCESS)
      throw std::bad_alloc();
    return p;
  }();
  thread_local od::document doc;
  // The parser reads a little past the end of the text, so it works on a padded copy.
  padded.reserve(json.size() + simdjson::SIMDJSON_PADDING);
  padded.assign(json);
  if (auto error = parser.iterate(padded.data(), padded.size(), padded.capacity()).get(doc))
    Malformed(what, error);
  return doc;
}

void CheckEnd(od::document& doc, const char* what) {
  if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS)
    throw EConvertError(std::string(what) + " is not valid JSON: text follows the value");
}

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  throw EConvertError(std::string(what) + ": " + detail);
}

od::json_type TypeOf(od::value& v, const char* what) { return Take<od::json_type>(v.type(), what); }

void CheckUnreadMember(od::field& f, const char* what);

}  // namespace

// The on-demand parser steps over what is not read by counting brackets, so it would let a
// member such as "x": ] through: this reads it all, so that what is accepted is JSON.
void CheckUnread(od::value v, const char* what) {
  const od::json_type t = TypeOf(v, what);
  switch (t) {
    case od::json_type::object:
      for (auto member : Take<od::object>(v.get_object(), what)) {
        od::field f = Take<od::field>(member, what);
        CheckUnreadMember(f, what);
      }
      return;
    case od::json_type::array:
      for (auto item : Take<od::array>(v.get_array(), what)) CheckUnread(Take<od::value>(item, what), what);
      return;
    case od::json_type::string:
    case od::json_type::number:
    case od::json_type::boolean:
    case od::json_type::null:
      // Read as a value is read, so that an unread member accepts what a read one does.
      ScalarValue(v, t, what);
      return;
  }
}

namespace {

// A member no reader looks into: its key is unescaped here, once, so that it is checked too.
void CheckUnreadMember(od::field& f, const char* what) {
  Take<std::string_view>(f.unescaped_key(), what);
  CheckUnread(f.value(), what);
}

// The members of an object, from its start again, checked: all but the first of each key in
// `read`, which a reader took.
void CheckUnreadMembers(od::object& o, std::initializer_list<std::string_view> read, const char* what) {
  if (auto error = o.reset().error()) Malformed(what, error);
  std::vector<bool> taken(read.size());
  for (auto member : o) {
    od::field f = Take<od::field>(member, what);
    const auto at = std::find_if(read.begin(), read.end(), [&](std::string_view key) { return KeyIs(f, key); });
    const std::size_t i = static_cast<std::size_t>(at - read.begin());
    if (at != read.end() && !taken[i])
      taken[i] = true;
    else
      CheckUnreadMember(f, what);
  }
}

// The value as an array; `name` says what it is in an error.
od::array ArrayOf(od::value v, const char* what, const std::string& name) {
  od::json_type t = TypeOf(v, what);
  if (t != od::json_type::array) Fail(what, name + " must be an array, not " + KindName(t));
  return Take<od::array>(v.get_array(), what);
}

bool ParseFieldType(std::string_view name, FieldType& type) {
  for (FieldType candidate : {FieldType::String, FieldType::Float, FieldType::DateTime, FieldType::Integer})
    if (name == FieldTypeName(candidate)) {
      type = candidate;
      return true;
    }
  return false;
}

// A member that must be a text; empty optional when the member is absent.
template <typename Where>
std::optional<std::string_view> TextMember(od::object& o, const char* key, const char* what, Where where) {
  od::value v;
  auto error = o.find_field_unordered(key).get(v);
  if (error == simdjson::NO_SUCH_FIELD) return std::nullopt;
  if (error) Malformed(what, error);
  std::string_view text;
  if (TypeOf(v, what) != od::json_type::string) Fail(what, where() + "\"" + key + "\" must be a text");
  if (auto e = v.get_string().get(text)) Malformed(what, e);
  return text;
}

std::vector<PacketField> ReadFields(od::value list, const char* what) {
  DataPacket seen;  // the fields read so far, to find a name given twice
  std::vector<PacketField>& fields = seen.Fields;
  for (auto item : ArrayOf(list, what, "\"fields\"")) {
    PacketField field;
    // Named by its place until its name is known.
    auto where = [&] {
      return "field " + (field.Name.empty() ? std::to_string(fields.size() + 1) : field.Name) + " ";
    };
    od::value entry = Take<od::value>(item, what);
    if (od::json_type t = TypeOf(entry, what); t != od::json_type::object)
      Fail(what, where() + "must be an object, not " + KindName(t));
    od::object f = Take<od::object>(entry.get_object(), what);
    std::optional<std::string_view> name = TextMember(f, "name", what, where);
    if (!name) Fail(what, where() + "has no \"name\"");
    if (name->empty()) Fail(what, where() + "needs a non-empty text as its name");
    field.Name = std::string(*name);
    std::optional<std::string_view> type = TextMember(f, "type", what, where);
    if (!type || !ParseFieldType(*type, field.Type))
      Fail(what, where() + "has an unknown type (string, float, datetime or integer expected)");
    od::value size;
    auto error = f.find_field_unordered("size").get(size);
    if (error != simdjson::NO_SUCH_FIELD) {
      if (error) Malformed(what, error);
      std::int64_t n = 0;
      if (TypeOf(size, what) != od::json_type::number || size.get_int64().get(n) || n < 0 || n > 1'000'000)
        Fail(what, where() + "has a size that is no whole number of characters");
      // A size is a number of characters: other kinds have none, and none is written for them.
      if (field.Type == FieldType::String) field.Size = static_cast<int>(n);
    }
    CheckUnreadMembers(f, {"name", "type", "size"}, what);
    if (seen.FieldIndex(field.Name) >= 0) Fail(what, where() + "appears twice");
    fields.push_back(std::move(field));
  }
  return std::move(fields);
}

// Where a value sits, put into words only when an error is reported.
struct CellPlace {
  const char* what;
  const char* rowKind;  // "row" or "change"
  std::size_t rowNumber;
  const char* side;  // "", " (old)" or " (new)"
  [[noreturn]] void Fail(const std::string& detail) const {
    throw EConvertError(std::string(what) + ", " + rowKind + " " + std::to_string(rowNumber) + side +
                        ": " + detail);
  }
  [[noreturn]] void Fail(const PacketField& f, const std::string& detail) const {
    Fail("field " + f.Name + ": " + detail);
  }
};

// Where the values of a row go: into a row of values, or onto the end of a table.
struct ValueSink {
  PacketRow& row;
  void Null() { row.emplace_back(); }
  void Text(std::string_view s) { row.emplace_back(s); }
  void Float(double d) { row.emplace_back(d); }
  void Integer(std::int64_t i) { row.emplace_back(i); }
  void Date(TDateTime d) { row.emplace_back(d); }
};

struct TableSink {
  RowTable& table;
  void Null() { table.AddNull(); }
  void Text(std::string_view s) { table.AddText(s); }
  void Float(double d) { table.AddFloat(d); }
  void Integer(std::int64_t i) { table.AddInteger(i); }
  void Date(TDateTime d) { table.AddDate(d); }
};

// Reads rows of one field list. Dates repeat down a packet (one flight date for a whole
// list), so the last date text read is remembered with its value.
class RowReader {
public:
  RowReader(const std::vector<PacketField>& fields, const char* what) : fields_(fields), what_(what) {}

  PacketRow Read(od::value v, const CellPlace& place) {
    PacketRow row;
    row.reserve(fields_.size());
    ValueSink sink{row};
    Read(v, place, sink);
    return row;
  }

  template <typename Sink>
  void Read(od::value v, const CellPlace& place, Sink& sink) {
    od::json_type t = TypeOf(v, what_);
    if (t != od::json_type::array) place.Fail(std::string("must be an array, not ") + KindName(t));
    std::size_t count = 0;
    for (auto item : Take<od::array>(v.get_array(), what_)) {
      od::value cell = Take<od::value>(item, what_);
      if (count < fields_.size()) Cell(cell, fields_[count], sink, place);
      ++count;
    }
    if (count != fields_.size())
      place.Fail("has " + std::to_string(count) + " values for " + std::to_string(fields_.size()) + " fields");
  }

private:
  // Each reader tries the field's own kind first: that is what nearly every value is.
  template <typename Sink>
  void Cell(od::value& v, const PacketField& f, Sink& sink, const CellPlace& place) {
    switch (f.Type) {
      case FieldType::String: {
        std::string_view s;
        if (!v.get_string().get(s)) [[likely]]
          sink.Text(s);
        else
          NullOrWrong(v, f, sink, place, "a text");
        return;
      }
      case FieldType::Float: {
        double d = 0;
        if (v.get_double().get(d)) [[unlikely]]
          return NullOrWrong(v, f, sink, place, "a number");
        if (!std::isfinite(d)) place.Fail(f, "the number is not finite");
        sink.Float(d);
        return;
      }
      case FieldType::Integer: {
        std::int64_t i = 0;
        if (v.get_int64().get(i)) [[unlikely]]
          return NullOrWrong(v, f, sink, place, "an integer");
        sink.Integer(i);
        return;
      }
      case FieldType::DateTime: {
        std::string_view s;
        if (v.get_string().get(s)) [[unlikely]]
          return NullOrWrong(v, f, sink, place, "a date text");
        sink.Date(Date(s, f, place));
        return;
      }
    }
  }

  // A value that is not of its field's kind: null, or an error saying what it is.
  template <typename Sink>
  void NullOrWrong(od::value& v, const PacketField& f, Sink& sink, const CellPlace& place,
                   const char* expected) {
    od::json_type t = TypeOf(v, what_);
    if (t == od::json_type::null) {
      if (!Take<bool>(v.is_null(), what_)) Malformed(what_, simdjson::N_ATOM_ERROR);
      sink.Null();
      return;
    }
    if (t == od::json_type::number && (f.Type == FieldType::Float || f.Type == FieldType::Integer)) {
      // A number that would not read: out of range, or not whole for an integer field.
      if (f.Type == FieldType::Integer && Take<od::number_type>(v.get_number_type(), what_) !=
                                              od::number_type::signed_integer)
        place.Fail(f, "expected an integer, found a number that is none");
      // The quick reader gives up on an exponent of very many digits, which the whole one reads.
      od::number n;
      if (f.Type == FieldType::Float && !v.get_number().get(n)) {
        sink.Float(n.as_double());
        return;
      }
      Malformed(what_, simdjson::NUMBER_ERROR);
    }
    if (t == od::json_type::string && (f.Type == FieldType::String || f.Type == FieldType::DateTime))
      Malformed(what_, simdjson::STRING_ERROR);
    place.Fail(f, std::string("expected ") + expected + " or null, found " + KindName(t));
  }

  TDateTime Date(std::string_view text, const PacketField& f, const CellPlace& place) {
    // Nothing remembered (none read yet, or one too long to keep) matches no text, not even "".
    if (lastDateSize_ != 0 && text.size() == lastDateSize_ &&
        std::memcmp(text.data(), lastDate_, text.size()) == 0)
      return lastDateValue_;
    try {
      lastDateValue_ = ParseIsoDateTime(text);
    } catch (const EConvertError& err) {
      place.Fail(f, err.Message());
    }
    lastDateSize_ = text.size() <= sizeof lastDate_ ? text.size() : 0;
    if (lastDateSize_) std::memcpy(lastDate_, text.data(), lastDateSize_);
    return lastDateValue_;
  }

  const std::vector<PacketField>& fields_;
  const char* what_;
  char lastDate_[32] = {};
  std::size_t lastDateSize_ = 0;
  TDateTime lastDateValue_;
};

std::vector<PacketRow> ReadRows(od::value list, const std::vector<PacketField>& fields, const char* what) {
  std::vector<PacketRow> rows;
  RowReader reader(fields, what);
  CellPlace place{what, "row", 0, ""};
  for (auto item : ArrayOf(list, what, "\"rows\"")) {
    ++place.rowNumber;
    rows.push_back(reader.Read(Take<od::value>(item, what), place));
  }
  return rows;
}

RowTable ReadTable(od::value list, const std::vector<PacketField>& fields, const char* what) {
  RowTable table(fields.size());
  RowReader reader(fields, what);
  TableSink sink{table};
  CellPlace place{what, "row", 0, ""};
  const char* firstRow = nullptr;
  for (auto item : ArrayOf(list, what, "\"rows\"")) {
    od::value row = Take<od::value>(item, what);
    // The rows of a packet are much alike: the first one's length in the text tells how
    // many there are, so that the table is sized once rather than grown.
    const char* at = Take<const char*>(row.current_location(), what);
    if (place.rowNumber == 1 && at > firstRow)
      table.ReserveLike(1 + static_cast<std::size_t>(ParsedEnd() - at) * 21 / 20 /
                                static_cast<std::size_t>(at - firstRow));
    if (place.rowNumber == 0) firstRow = at;
    ++place.rowNumber;
    reader.Read(row, place, sink);
    table.EndRow();
  }
  table.ShrinkIfLoose();
  return table;
}

bool ParseOp(std::string_view name, ChangeOp& op) {
  for (ChangeOp candidate : {ChangeOp::Update, ChangeOp::Insert, ChangeOp::Delete})
    if (name == ChangeOpName(candidate)) {
      op = candidate;
      return true;
    }
  return false;
}

std::vector<DeltaChange> ReadChanges(od::value list, const std::vector<PacketField>& fields, const char* what) {
  std::vector<DeltaChange> changes;
  RowReader reader(fields, what);
  for (auto item : ArrayOf(list, what, "\"changes\"")) {
    std::size_t number = changes.size() + 1;
    CellPlace place{what, "change", number, ""};
    od::value v = Take<od::value>(item, what);
    if (TypeOf(v, what) != od::json_type::object) place.Fail(std::string("must be an object, not ") + KindName(TypeOf(v, what)));
    od::object o = Take<od::object>(v.get_object(), what);
    DeltaChange change;
    std::optional<std::string_view> op = TextMember(o, "op", what, [] { return std::string(); });
    if (!op || !ParseOp(*op, change.Op)) place.Fail("needs an \"op\" of update, insert or delete");
    auto side = [&](const char* key, const char* label) {
      od::value row;
      auto error = o.find_field_unordered(key).get(row);
      if (error == simdjson::NO_SUCH_FIELD)
        place.Fail(std::string("an ") + ChangeOpName(change.Op) + " needs \"" + key + "\"");
      if (error) Malformed(what, error);
      return reader.Read(row, CellPlace{what, "change", number, label});
    };
    if (change.Op != ChangeOp::Insert) change.Old = side("old", " (old)");
    if (change.Op != ChangeOp::Delete) change.New = side("new", " (new)");
    CheckUnreadMembers(o, {"op", change.Op != ChangeOp::Insert ? "old" : "", change.Op != ChangeOp::Delete ? "new" : ""},
                       what);
    changes.push_back(std::move(change));
  }
  return changes;
}

}  // namespace

PacketParts ReadParts(od::object o, const char* what, bool rowsAsTable, std::size_t checked) {
  PacketParts parts;
  bool haveFields = false;
  bool bodyBeforeFields = false;
  // The rows need the field list; a text that puts them first is read in a second pass.
  auto readBody = [&](std::string_view key, od::value v) {
    if (key == "rows" && rowsAsTable)
      parts.Table = ReadTable(v, parts.Fields, what);
    else if (key == "rows")
      parts.Rows = ReadRows(v, parts.Fields, what);
    else
      parts.Changes = ReadChanges(v, parts.Fields, what);
  };
  auto bodyKey = [](const od::field& f) -> std::string_view {
    if (KeyIs(f, "rows")) return "rows";
    if (KeyIs(f, "changes")) return "changes";
    return {};
  };
  std::size_t place = 0;
  for (auto member : o) {
    od::field f = Take<od::field>(member, what);
    if (place++ < checked) continue;
    if (KeyIs(f, "fields")) {
      // Rows already read belong to the first field list.
      if (haveFields) Fail(what, "has \"fields\" twice");
      parts.Fields = ReadFields(f.value(), what);
      haveFields = true;
    } else if (std::string_view key = bodyKey(f); !key.empty()) {
      if (haveFields)
        readBody(key, f.value());
      else
        bodyBeforeFields = true;
    } else {
      CheckUnreadMember(f, what);
    }
  }
  if (!haveFields) Fail(what, "has no \"fields\"");
  if (bodyBeforeFields) {
    if (auto error = o.reset().error()) Malformed(what, error);
    for (auto member : o) {
      od::field f = Take<od::field>(member, what);
      if (std::string_view key = bodyKey(f); !key.empty()) readBody(key, f.value());
    }
  }
  if ((parts.Rows || parts.Table) && parts.Changes) Fail(what, "holds both \"rows\" and \"changes\"");
  return parts;
}

DataPacket ReadPacket(od::object packet, const char* what) {
  PacketParts parts = ReadParts(packet, what);
  if (!parts.Rows) Fail(what, "has no \"rows\"");
  return DataPacket{std::move(parts.Fields), std::move(*parts.Rows)};
}

DeltaPacket ReadDelta(od::object delta, const char* what) {
  PacketParts parts = ReadParts(delta, what);
  if (!parts.Changes) Fail(what, "has no \"changes\"");
  return DeltaPacket{std::move(parts.Fields), std::move(*parts.Changes)};
}

}  // namespace mac::jsonparse

namespace mac {

namespace {

template <typename Result, Result (*Read)(simdjson::ondemand::object, const char*)>
Result DecodeObject(std::string_view json, const char* what) {
  namespace od = simdjson::ondemand;
  od::document& doc = jsonparse::Parse(json, what);
  od::json_type t;
  if (auto error = doc.type().get(t)) jsonparse::Malformed(what, error);
  if (t != od::json_type::object)
    throw EConvertError(std::string(what) + " must be a JSON object, not " + jsonparse::KindName(t));
  od::object o;
  if (auto error = doc.get_object().get(o)) jsonparse::Malformed(what, error);
  Result result = Read(o, what);
  jsonparse::CheckEnd(doc, what);
  return result;
}

}  // namespace

DataPacket DecodePacket(std::string_view json) {
  return DecodeObject<DataPacket, &jsonparse::ReadPacket>(json, "Data packet");
}

DeltaPacket DecodeDelta(std::string_view json) {
  return DecodeObject<DeltaPacket, &jsonparse::ReadDelta>(json, "Delta packet");
}

}  // namespace mac
