#pragma once
// Deltas as the client data sets build them, from the packets the reads answer.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac::testing {

inline Variant AsDelta(DeltaPacket d) {
  return Variant(std::make_shared<const DeltaPacket>(std::move(d)));
}

// A delta over the fields of a read packet.
inline DeltaPacket DeltaOf(const DataPacket& p, std::vector<DeltaChange> changes) {
  return DeltaPacket{p.Fields, std::move(changes)};
}

inline PacketRow With(const DataPacket& p, PacketRow row, const std::string& field, Variant v) {
  row[p.FieldIndex(field)] = std::move(v);
  return row;
}

inline DeltaChange UpdateOf(const PacketRow& old, PacketRow now) {
  return {ChangeOp::Update, old, std::move(now)};
}

// `count` new ranges of one subgroup, of `width` passengers each, the first from `first` on.
inline DeltaPacket NewRanges(const DataPacket& ranges, const char* servico, const char* subgrupo,
                             double first, std::size_t count, double width = 1.0) {
  DeltaPacket d = DeltaOf(ranges, {});
  for (std::size_t i = 0; i < count; ++i) {
    const double ini = first + static_cast<double>(i) * (width + 1.0);
    d.Changes.push_back({ChangeOp::Insert, {}, PacketRow{servico, subgrupo, ini, ini + width, 5.0}});
  }
  return d;
}

// The delta without one of its fields, as a client that leaves it out would send it.
inline DeltaPacket Without(DeltaPacket d, const std::string& field) {
  const int i = d.FieldIndex(field);
  if (i < 0) return d;
  d.Fields.erase(d.Fields.begin() + i);
  for (DeltaChange& c : d.Changes) {
    if (!c.Old.empty()) c.Old.erase(c.Old.begin() + i);
    if (!c.New.empty()) c.New.erase(c.New.begin() + i);
  }
  return d;
}

}  // namespace mac::testing
