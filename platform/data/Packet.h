#pragma once
// Data packets and delta packets: what a remote read returns and what an apply sends.
// The JSON form is shared by client and server:
//   packet {"fields":[{"name":"CDCIA","type":"string","size":4},...],"rows":[[...],...]}
//   delta  {"fields":[...],"changes":[{"op":"update","old":[row],"new":[row]},
//                                     {"op":"insert","new":[row]},{"op":"delete","old":[row]}]}
// Dates travel as "YYYY-MM-DDTHH:MM:SS" (local, no zone) in rows and as {"$date":...} elsewhere.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/RowTable.h"
#include "platform/data/Variant.h"

namespace mac {

enum class FieldType { String, Float, DateTime, Integer };

struct PacketField {
  std::string Name;
  FieldType Type = FieldType::String;
  int Size = 0;  // characters, for strings only
  friend bool operator==(const PacketField&, const PacketField&) = default;
};

using PacketRow = std::vector<Variant>;

struct DataPacket {
  std::vector<PacketField> Fields;
  std::vector<PacketRow> Rows;
  int FieldIndex(std::string_view name) const;  // -1 when absent
  friend bool operator==(const DataPacket&, const DataPacket&) = default;
};

// A data packet with its rows in one table, as a decoder reads it and a data set holds it:
// read-only once built, and shared rather than copied.
struct TablePacket {
  TablePacket(std::vector<PacketField> fields, RowTable rows)
      : Fields(std::move(fields)), Rows(std::move(rows)) {}
  std::vector<PacketField> Fields;
  RowTable Rows;
  int FieldIndex(std::string_view name) const;
  // The rows as values, made on first use, for readers of a packet's rows as values.
  const DataPacket& Values() const;

private:
  mutable std::once_flag valuesMade_;
  mutable std::unique_ptr<DataPacket> values_;
};

// The table form of a packet built of values. Rows of the wrong width raise EConvertError.
std::shared_ptr<const TablePacket> MakeTablePacket(const DataPacket& p);

enum class ChangeOp { Update, Insert, Delete };

struct DeltaChange {
  ChangeOp Op = ChangeOp::Update;
  PacketRow Old;  // update, delete
  PacketRow New;  // update, insert
  friend bool operator==(const DeltaChange&, const DeltaChange&) = default;
};

struct DeltaPacket {
  std::vector<PacketField> Fields;
  std::vector<DeltaChange> Changes;
  int FieldIndex(std::string_view name) const;
  friend bool operator==(const DeltaPacket&, const DeltaPacket&) = default;
};

const char* FieldTypeName(FieldType t);
const char* ChangeOpName(ChangeOp op);  // "update", "insert", "delete"

class JsonWriter;

// Encoding. The writer forms are for embedding a packet in a larger JSON text.
void WritePacket(JsonWriter& w, const DataPacket& p);
void WriteDelta(JsonWriter& w, const DeltaPacket& d);
std::string EncodePacket(const DataPacket& p);
std::string EncodeDelta(const DeltaPacket& d);
// The "fields" member of either, for a writer that writes the rows itself.
void WritePacketFields(JsonWriter& w, const std::vector<PacketField>& fields);

// Decoding; malformed JSON, a wrong shape, an unknown type, a row of the wrong width, a value
// that does not fit its field's type or a non-finite number raise EConvertError with a message
// that says what is wrong and where.
DataPacket DecodePacket(std::string_view json);
DeltaPacket DecodeDelta(std::string_view json);

}  // namespace mac
