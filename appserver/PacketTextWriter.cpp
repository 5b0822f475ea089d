/*
 * Builds a packet's JSON text in one growing buffer, without a value object per cell. The text
 * starts with PacketHead, Row appends one bracketed list per call, and Finish cuts off the spare
 * room and closes the list and the object. out_ is usually longer than the text, so used_ marks
 * the real end. The layout is held by reference and must outlive the writer.
 */
#include "appserver/PacketTextWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "appserver/SqlTime.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

namespace mac::appserver {

// A size of 0 means no limit. With size 5, "maçã" takes 6 bytes and is counted, then passes with
// its 4 characters.
void CheckTextSize(const PacketField& field, const std::string& text) {
  // Bytes bound characters from above, so only long texts need counting.
  if (field.Size > 0 && text.size() > static_cast<std::size_t>(field.Size) &&
      Utf8Length(text) > static_cast<std::size_t>(field.Size))
    throw Exception("O valor de " + field.Name + " excede " + std::to_string(field.Size) +
                    " caracteres: \"" + text + "\"");
}

std::string PacketHead(const std::vector<PacketField>& layout) {
  JsonWriter w;
  w.BeginObject();
  WritePacketFields(w, layout);
  w.Key("rows");
  // The rows' brackets and commas are laid out by the writer, value after value.
  return w.Take() + '[';
}

PacketTextWriter::PacketTextWriter(const std::vector<PacketField>& layout)
    : PacketTextWriter(layout, PacketHead(layout)) {}

PacketTextWriter::PacketTextWriter(const std::vector<PacketField>& layout, std::string_view head)
    : layout_(layout), out_(head), used_(head.size()) {}

// At least doubles the buffer when it is short, so many small rows cause few copies: 900 used of
// 1000 with 300 wanted grows to 2000.
char* PacketTextWriter::Room(std::size_t bytes) {
  if (used_ + bytes > out_.size()) out_.resize(std::max(out_.size() * 2, used_ + bytes));
  return out_.data() + used_;
}

void PacketTextWriter::Row(const std::vector<StatementColumn>& columns) {
  // Room for the longest the row can be, made once: every text escaped at worst.
  std::size_t most = 2 + layout_.size();
  // The starting figure covers both brackets, the commas between cells and the one before the row:
  // 2 + 2 + 1 = 5 for three fields.
  for (std::size_t i = 0; i < layout_.size(); ++i)
    most += layout_[i].Type == FieldType::String || layout_[i].Type == FieldType::DateTime
                ? JsonWriter::MaxTextBytes(std::max<std::size_t>(columns[i].text.size(), kIsoDateBytes))
                : JsonWriter::kMaxNumberBytes;
  char* at = Room(most);
  // Counts the row at once, so the first gets no comma and an error below names rows from 1.
  if (rows_++) *at++ = ',';
  *at++ = '[';
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    if (i) *at++ = ',';
    const PacketField& field = layout_[i];
    const StatementColumn& c = columns[i];
    if (c.ind == soci::i_null) {
      std::memcpy(at, "null", 4);
      at += 4;
      continue;
    }
    if (field.Type == FieldType::String) CheckTextSize(field, c.text);
    // Converts only when the date differs from the last one written; Cell then takes lastIsoDate_,
    // so this must come first.
    if (field.Type == FieldType::DateTime && c.text != lastSqlDate_) {
      SqlTimestampToIso(c.text, lastIsoDate_);
      lastSqlDate_ = c.text;
    }
    try {
      at = Cell(at, field, c);
    } catch (const EConvertError& e) {
      throw EConvertError("Cannot encode row " + std::to_string(rows_) + ", field " + field.Name +
                          ": " + e.Message());
    }
  }
  *at++ = ']';
  // Moves the end only once the row is complete; a row that throws midway stays outside the
  // counted text.
  used_ = static_cast<std::size_t>(at - out_.data());
}

char* PacketTextWriter::Cell(char* at, const PacketField& field, const StatementColumn& c) {
  switch (field.Type) {
    case FieldType::String: return JsonWriter::PutString(at, c.text);
    case FieldType::DateTime: return JsonWriter::PutString(at, lastIsoDate_);
    case FieldType::Float: return JsonWriter::PutNumber(at, c.number);
    case FieldType::Integer: return JsonWriter::PutInteger(at, static_cast<std::int64_t>(c.integer));
  }
  return at;
}

EncodedPacket PacketTextWriter::Finish() {
  // Drops the unused room first, or the closing brackets would land after it. The text is then
  // moved out, so the writer is finished.
  out_.resize(used_);
  out_ += "]}";
  return {std::move(out_), rows_};
}

}  // namespace mac::appserver
