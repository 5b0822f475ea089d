#pragma once
// Internal to the data layer: the parsed JSON document and the readers that turn its
// elements into packets. Not for use outside platform/data (simdjson is a private dependency).
#include <simdjson.h>

#include <string_view>

#include "platform/data/Packet.h"

namespace mac::jsondom {

// Parses a JSON text with this thread's reused parser; the element stays valid until the next
// Parse on the same thread. `what` names the text in an error ("Data packet").
simdjson::dom::element Parse(std::string_view json, const char* what);

// Reads an element already known to be an object as a data packet or a delta packet.
DataPacket ReadPacket(simdjson::dom::object packet, const char* what);
DeltaPacket ReadDelta(simdjson::dom::object delta, const char* what);

// "an integer", "a text", ... for an error message.
const char* ElementKind(simdjson::dom::element_type t);

}  // namespace mac::jsondom
