#pragma once
// A read's answer written row by row from the columns a statement fills, as the packet's
// JSON text (Packet.h): no value of the rows is built on the way.
#include <soci/soci.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/JsonWriter.h"
#include "platform/data/Packet.h"

namespace mac::appserver {

// One output column of a statement: where the database leaves a row's value of one field,
// by the field's type (dates as their SQL text).
struct StatementColumn {
  std::string text;
  double number = 0.0;
  long long integer = 0;
  soci::indicator ind = soci::i_null;
};

// A packet as its JSON text, with the number of its rows.
struct EncodedPacket {
  std::string Json;
  std::size_t Rows = 0;
};

// A text longer than its field's size raises mac::Exception naming the field: the client's
// data set would refuse the whole packet.
void CheckTextSize(const PacketField& field, const std::string& text);

// The text a packet of the layout begins with, up to its first row: the same for every answer
// of a statement, so a statement keeps it.
std::string PacketHead(const std::vector<PacketField>& layout);

class PacketTextWriter {
public:
  explicit PacketTextWriter(const std::vector<PacketField>& layout);
  // With the layout's PacketHead, made once.
  PacketTextWriter(const std::vector<PacketField>& layout, std::string_view head);
  // Writes the row the columns hold, one column per field of the layout.
  void Row(const std::vector<StatementColumn>& columns);
  std::size_t Rows() const { return rows_; }
  std::size_t Bytes() const { return used_; }  // of the text so far
  EncodedPacket Finish();

private:
  char* Cell(char* at, const PacketField& field, const StatementColumn& c);
  char* Room(std::size_t bytes);  // at the end of what is written, valid until the next call

  static constexpr std::size_t kIsoDateBytes = 23;  // "YYYY-MM-DDTHH:MM:SS.mmm"
  const std::vector<PacketField>& layout_;
  std::string out_;  // written up to used_; the rest is room
  std::size_t used_ = 0;
  std::size_t rows_ = 0;
  // Dates repeat down an answer (one flight date for a whole list), so the last date's text
  // is kept with its packet form. Empty matches no date: SQL never gives one as "".
  std::string lastSqlDate_;
  std::string lastIsoDate_;
};

}  // namespace mac::appserver
