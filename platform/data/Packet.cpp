/*
 * Writes packets and deltas as JSON, converts a packet between rows of values and table form, and
 * finds fields by name without regard to ASCII case. Encoding appends the field list first and
 * then the rows to one JsonWriter, where the type of the field at the same position, not the
 * value's own kind, decides how a cell is written. Row width must therefore equal the field count,
 * and a mismatch raises EConvertError. An error can come midway, which leaves the writer holding
 * an incomplete text.
 */
#include "platform/data/Packet.h"

#include <algorithm>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonWriter.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Field names are nearly always plain ASCII, where comparing byte by byte decides; the first
// other character hands the comparison over to the full one.
bool SameName(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Or-ing the two bytes sets the high bit if either has it, so one test covers both names.
    if (static_cast<unsigned char>(a[i] | b[i]) >= 0x80) return SameText(a, b);
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  if (a.size() == b.size()) return true;
  // Equal so far but of different length: the names differ if the rest is ASCII, while any other
  // byte leaves the decision to SameText.
  std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  for (char c : rest)
    if (static_cast<unsigned char>(c) >= 0x80) return SameText(a, b);
  return false;
}

// The first match wins, so with a repeated name the later field cannot be reached this way.
int IndexOfField(const std::vector<PacketField>& fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (SameName(fields[i].Name, name)) return static_cast<int>(i);
  return -1;
}

// Null is handled before the switch, so a null cell is written alike for every field type and no
// As... call sees one.
void WriteCell(JsonWriter& w, FieldType type, const Variant& v) {
  if (v.IsNull()) {
    w.Null();
    return;
  }
  switch (type) {
    case FieldType::String: w.String(v.AsString()); break;
    case FieldType::Float: w.Number(v.AsFloat()); break;
    case FieldType::Integer: w.Integer(v.AsInteger()); break;
    case FieldType::DateTime: w.String(IsoDateTime(v.AsDateTime())); break;
  }
}

// Writes one row under its key; `kind` and `number` name it in an error ("row 3").
void WriteRow(JsonWriter& w, std::string_view key, const std::vector<PacketField>& fields,
              const PacketRow& row, const char* kind, std::size_t number) {
  auto what = [&] { return std::string(kind) + " " + std::to_string(number); };
  // Checked before the key is written, and it also keeps fields[i] in range below.
  if (row.size() != fields.size())
    throw EConvertError("Cannot encode " + what() + ": it has " + std::to_string(row.size()) +
                        " values for " + std::to_string(fields.size()) + " fields");
  // Rows of a packet are bare array elements and pass an empty key; those of a change pass "old"
  // or "new".
  if (!key.empty()) w.Key(key);
  w.BeginArray();
  for (std::size_t i = 0; i < row.size(); ++i) {
    // A cell's error knows only the value, so the place is added here, as in "Cannot encode row 3,
    // field CDCIA: ...".
    try {
      WriteCell(w, fields[i].Type, row[i]);
    } catch (const EConvertError& e) {
      throw EConvertError("Cannot encode " + what() + ", field " + fields[i].Name + ": " +
                          e.Message());
    }
  }
  w.EndArray();
}

}  // namespace

void WritePacketFields(JsonWriter& w, const std::vector<PacketField>& fields) {
  w.Key("fields").BeginArray();
  for (const PacketField& f : fields) {
    w.BeginObject().Key("name").String(f.Name).Key("type").String(FieldTypeName(f.Type));
    if (f.Type == FieldType::String) w.Key("size").Integer(f.Size);
    w.EndObject();
  }
  w.EndArray();
}

int DataPacket::FieldIndex(std::string_view name) const { return IndexOfField(Fields, name); }
int DeltaPacket::FieldIndex(std::string_view name) const { return IndexOfField(Fields, name); }
int TablePacket::FieldIndex(std::string_view name) const { return IndexOfField(Fields, name); }

const DataPacket& TablePacket::Values() const {
  // Concurrent first callers wait for one build. values_ is set last, so a build that throws
  // leaves it empty and the next call tries again. The reference returned lives as long as this
  // packet.
  std::call_once(valuesMade_, [this] {
    auto values = std::make_unique<DataPacket>();
    values->Fields = Fields;
    values->Rows.resize(Rows.RowCount());
    for (std::size_t r = 0; r < values->Rows.size(); ++r) {
      values->Rows[r].reserve(Rows.Width());
      for (std::size_t c = 0; c < Rows.Width(); ++c) values->Rows[r].push_back(Rows.ValueAt(r, c));
    }
    values_ = std::move(values);
  });
  return *values_;
}

std::shared_ptr<const TablePacket> MakeTablePacket(const DataPacket& p) {
  RowTable rows(p.Fields.size());
  for (std::size_t r = 0; r < p.Rows.size(); ++r) {
    // Cells go into the table one after another, so the width is checked before the first cell of
    // a row is added.
    if (p.Rows[r].size() != p.Fields.size())
      throw EConvertError("Row " + std::to_string(r + 1) + " has " + std::to_string(p.Rows[r].size()) +
                          " values for " + std::to_string(p.Fields.size()) + " fields");
    for (const Variant& v : p.Rows[r]) rows.AddValue(v);
    rows.EndRow();
  }
  return std::make_shared<const TablePacket>(p.Fields, std::move(rows));
}

// The decoder compares against these same names, so changing one changes what is written and what
// is accepted; FieldTypeName works likewise.
const char* ChangeOpName(ChangeOp op) {
  switch (op) {
    case ChangeOp::Update: return "update";
    case ChangeOp::Insert: return "insert";
    case ChangeOp::Delete: return "delete";
  }
  return "update";
}

const char* FieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::String: return "string";
    case FieldType::Float: return "float";
    case FieldType::DateTime: return "datetime";
    case FieldType::Integer: return "integer";
  }
  return "string";
}

void WritePacket(JsonWriter& w, const DataPacket& p) {
  w.BeginObject();
  // With the fields ahead of the rows, the decoder can read the text in one pass instead of two.
  WritePacketFields(w, p.Fields);
  w.Key("rows").BeginArray();
  for (std::size_t r = 0; r < p.Rows.size(); ++r)
    WriteRow(w, {}, p.Fields, p.Rows[r], "row", r + 1);
  w.EndArray().EndObject();
}

void WriteDelta(JsonWriter& w, const DeltaPacket& d) {
  w.BeginObject();
  WritePacketFields(w, d.Fields);
  w.Key("changes").BeginArray();
  for (std::size_t c = 0; c < d.Changes.size(); ++c) {
    const DeltaChange& change = d.Changes[c];
    w.BeginObject().Key("op").String(ChangeOpName(change.Op));
    // An update writes both rows, an insert only "new" and a delete only "old"; a row the
    // operation does not use is neither written nor checked.
    if (change.Op != ChangeOp::Insert) WriteRow(w, "old", d.Fields, change.Old, "change", c + 1);
    if (change.Op != ChangeOp::Delete) WriteRow(w, "new", d.Fields, change.New, "change", c + 1);
    w.EndObject();
  }
  w.EndArray().EndObject();
}

std::string EncodePacket(const DataPacket& p) {
  JsonWriter w;
  WritePacket(w, p);
  return w.Take();
}

std::string EncodeDelta(const DeltaPacket& d) {
  JsonWriter w;
  WriteDelta(w, d);
  return w.Take();
}

}  // namespace mac
