#pragma once
// Internal to the data layer: the JSON text being read and the readers that turn its values
// into packets. Not for use outside platform/data (simdjson is a private dependency).
#include <simdjson.h>

#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <utility>

#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac::jsonparse {

namespace od = simdjson::ondemand;

// Starts reading a JSON text with this thread's parser. The document and every value taken
// from it stay valid until the next Parse on the same thread. `what` names the text in errors.
od::document& Parse(std::string_view json, const char* what);
// The end of the text this thread's parser reads.
const char* ParsedEnd();
// Raises unless the whole text has been read (nothing follows the root value).
void CheckEnd(od::document& doc, const char* what);

// What an object with "fields" holds: the field list and either rows (as values, or as a
// table when asked for) or changes.
struct PacketParts {
  std::vector<PacketField> Fields;
  std::optional<std::vector<PacketRow>> Rows;
  std::optional<RowTable> Table;
  std::optional<std::vector<DeltaChange>> Changes;
};
// The parser unescapes every text into one buffer sized for the document read once, so no text
// may be unescaped twice: `checked` leading members were already read by the caller (none of
// them a packet's own) and are not read again.
PacketParts ReadParts(od::object o, const char* what, bool rowsAsTable = false, std::size_t checked = 0);

// Whether a member's key is `target` as written, compared without unescaping it (as
// find_field_unordered matches keys). `target` holds no quote or backslash.
inline bool KeyIs(const od::field& f, std::string_view target) { return f.key().unsafe_is_equal(target); }
// Whether the key makes its object a packet.
inline bool IsPacketKey(const od::field& f) {
  return KeyIs(f, "fields") || KeyIs(f, "rows") || KeyIs(f, "changes");
}

// Reads a value no reader looks into, to the end, so that what is accepted is JSON.
void CheckUnread(od::value v, const char* what);

// Reads an object as a data packet or a delta packet.
DataPacket ReadPacket(od::object packet, const char* what);
DeltaPacket ReadDelta(od::object delta, const char* what);

// A number as a value: integers within 64 signed bits stay integers, others are floating point.
// The whole number reader is used, which reads exponents of any length as the document parser does.
Variant NumberValue(od::number n);
// The values of a list, read as DecodeJsonArray reads those of a whole text.
std::vector<Variant> ReadValueList(od::array items);

[[noreturn]] void Malformed(const char* what, simdjson::error_code error);

// The value of a parser result, or EConvertError saying the text is malformed.
template <typename T, typename Result>
T Take(Result result, const char* what) {
  T out;
  if (auto error = std::move(result).get(out)) Malformed(what, error);
  return out;
}
// A null, truth value, number or text (the document's root or a value in it) read whole;
// an object or an array is left unread, as null.
template <typename Json>
Variant ScalarValue(Json& v, od::json_type t, const char* what) {
  switch (t) {
    case od::json_type::null:
      if (!Take<bool>(v.is_null(), what)) Malformed(what, simdjson::N_ATOM_ERROR);
      return Variant();
    case od::json_type::boolean: return Variant(Take<bool>(v.get_bool(), what));
    case od::json_type::number: {
      // The quick reader is exact on long mantissas, where the whole one is not; the whole one
      // reads an exponent of very many digits, where the quick one gives up.
      double d = 0;
      if (Take<od::number_type>(v.get_number_type(), what) == od::number_type::floating_point_number &&
          !v.get_double().get(d))
        return Variant(d);
      return NumberValue(Take<od::number>(v.get_number(), what));
    }
    case od::json_type::string: return Variant(Take<std::string_view>(v.get_string(), what));
    case od::json_type::object:
    case od::json_type::array: break;
  }
  return Variant();
}
// "an array", "a text", ... for an error message.
const char* KindName(od::json_type t);

}  // namespace mac::jsonparse
