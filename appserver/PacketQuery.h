#pragma once
// Runs a SELECT whose columns are, in order, the fields of a packet layout, and returns the
// rows as a data packet. Parameters are always bound, never spliced into the text.
#include <soci/soci.h>

#include <string>
#include <vector>

#include "platform/data/Packet.h"

namespace mac::appserver {

// Dates travel as their SQL text (ToSqlTimestamp), so every parameter is a text.
using SqlParams = std::vector<std::string>;

// A text longer than its field's size raises mac::Exception naming the field: the client's
// data set would refuse the whole packet.
DataPacket QueryPacket(soci::session& sql, const std::vector<PacketField>& layout,
                       const std::string& query, const SqlParams& params);

}  // namespace mac::appserver
