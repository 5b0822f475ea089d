#pragma once
// Properties every decoded data or delta packet must have, whichever reader produced it.
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"
#include "platform/text/Utf8.h"

namespace mac::fuzz {

inline VarType CellType(FieldType t) {
  switch (t) {
    case FieldType::String: return VarType::String;
    case FieldType::Float: return VarType::Float;
    case FieldType::DateTime: return VarType::DateTime;
    case FieldType::Integer: return VarType::Integer;
  }
  return VarType::Null;
}

// Screens index rows by field position: a row of another width, or a cell of another kind than
// its field, would be read as something it is not.
inline void CheckRow(const std::vector<PacketField>& fields, const PacketRow& row) {
  Check(row.size() == fields.size(), "every row is as wide as the field list");
  for (std::size_t i = 0; i < row.size(); ++i)
    Check(row[i].IsNull() || row[i].Type() == CellType(fields[i].Type),
          "every value is null or of its field's kind", fields[i].Name);
}

// Fields are found by name regardless of case: two names that differ only in case would hide
// one another.
template <typename Packet>
void CheckFields(const Packet& p) {
  for (std::size_t i = 0; i < p.Fields.size(); ++i) {
    Check(!p.Fields[i].Name.empty(), "every field has a name");
    const std::string& name = p.Fields[i].Name;
    Check(p.FieldIndex(name) == static_cast<int>(i), "field names are unique", name);
    Check(p.FieldIndex(UpperCase(name)) == static_cast<int>(i) &&
              p.FieldIndex(LowerCase(name)) == static_cast<int>(i),
          "a field is found by its name in either case", name);
  }
}

inline void CheckShape(const DataPacket& p) {
  CheckFields(p);
  for (const PacketRow& row : p.Rows) CheckRow(p.Fields, row);
}

inline void CheckShape(const DeltaPacket& d) {
  CheckFields(d);
  for (const DeltaChange& c : d.Changes) {
    if (c.Op != ChangeOp::Insert) CheckRow(d.Fields, c.Old);
    if (c.Op != ChangeOp::Delete) CheckRow(d.Fields, c.New);
  }
}

// Packets may come nested in any value a remote call passes.
inline void CheckShape(const Variant& v) {
  switch (v.Type()) {
    case VarType::Packet: CheckShape(v.AsPacket()); break;
    case VarType::Delta: CheckShape(v.AsDelta()); break;
    case VarType::Object:
      for (const auto& [name, member] : v.AsObject()) CheckShape(member);
      break;
    default: break;
  }
}

// What a reader accepted, the writer writes, and reading that text back gives the same packet
// and writes the same text again.
template <typename Packet>
void CheckRoundTrip(const Packet& p, std::string (*encode)(const Packet&),
                    Packet (*decode)(std::string_view)) {
  std::string text;
  try {
    text = encode(p);
  } catch (const EConvertError& e) {
    Violated("a decoded packet can be encoded", e.what());
  }
  Packet again;
  try {
    again = decode(text);
  } catch (const EConvertError& e) {
    Violated("an encoded packet decodes", std::string(e.what()) + "\n" + text);
  }
  Check(again == p, "decoding the encoded packet gives the same packet", text);
  Check(encode(again) == text, "encoding is stable", text);
}

// A text a packet reader accepts gives a well-formed packet that survives the round trip; a
// text it refuses raises EConvertError and nothing else.
template <typename Packet>
void CheckPacketText(std::string_view text, Packet (*decode)(std::string_view),
                     std::string (*encode)(const Packet&)) {
  const auto packet = Attempt<EConvertError>([&] { return decode(text); });
  if (!packet) return;
  CheckShape(*packet);
  CheckRoundTrip(*packet, encode, decode);
}

}  // namespace mac::fuzz
