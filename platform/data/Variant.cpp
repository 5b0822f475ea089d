/*
 * Reads the shared kinds of a value and compares values. A packet is held either plain or as a
 * table: PacketPtr and AsPacket accept both forms, and TablePtr builds a table from the plain one.
 * An accessor that finds another kind, or a null pointer, ends in WrongKind, which throws, so the
 * pointers and references taken from v_ are not null.
 */
#include "platform/data/Variant.h"

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"

namespace mac {

namespace {

const char* TypeName(VarType t) {
  switch (t) {
    case VarType::Null: return "null";
    case VarType::Bool: return "truth value";
    case VarType::Integer: return "integer";
    case VarType::Float: return "number";
    case VarType::String: return "text";
    case VarType::DateTime: return "date";
    case VarType::Packet: return "data packet";
    case VarType::Delta: return "delta packet";
    case VarType::Object: return "object";
  }
  return "value";
}

// Packets and objects are shared; two values are equal when what they point to is.
template <typename T>
bool SamePointee(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  // Settles a shared object without a deep comparison, and makes two null pointers equal; the next
  // line can then treat a single null as a difference.
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

}  // namespace

void Variant::WrongKind(VarType wanted) const {
  throw EConvertError(std::string("A ") + TypeName(Type()) + " value cannot be read as a " +
                      TypeName(wanted));
}

std::shared_ptr<const DataPacket> Variant::PacketPtr() const {
  if (auto* p = std::get_if<std::shared_ptr<const DataPacket>>(&v_); p && *p) return *p;
  // The values of a table share its lifetime.
  if (auto* t = std::get_if<std::shared_ptr<const TablePacket>>(&v_); t && *t)
    return std::shared_ptr<const DataPacket>(*t, &(*t)->Values());
  WrongKind(VarType::Packet);
}

std::shared_ptr<const TablePacket> Variant::TablePtr() const {
  if (auto* t = std::get_if<std::shared_ptr<const TablePacket>>(&v_); t && *t) return *t;
  // The new table is not stored in v_, so every call on a plain packet converts again; keep the
  // result when it is needed more than once.
  return MakeTablePacket(*PacketPtr());
}

std::shared_ptr<const DeltaPacket> Variant::DeltaPtr() const {
  if (auto* d = std::get_if<std::shared_ptr<const DeltaPacket>>(&v_); d && *d) return *d;
  WrongKind(VarType::Delta);
}

const DataPacket& Variant::AsPacket() const {
  if (auto* t = std::get_if<std::shared_ptr<const TablePacket>>(&v_); t && *t) return (*t)->Values();
  // The temporary pointer ends with this statement, but v_ still owns the packet. The reference is
  // good only while this value, or another owner, keeps it.
  return *PacketPtr();
}
const DeltaPacket& Variant::AsDelta() const { return *DeltaPtr(); }

const VariantObject& Variant::AsObject() const {
  if (auto* o = std::get_if<std::shared_ptr<const VariantObject>>(&v_); o && *o) return **o;
  WrongKind(VarType::Object);
}

const Variant& Variant::operator[](const std::string& name) const {
  // One shared null serves every miss, so a reference can be returned and lookups can be chained:
  // v["a"]["b"] yields null when "a" is absent, where AsObject would throw.
  static const Variant null;
  auto* o = std::get_if<std::shared_ptr<const VariantObject>>(&v_);
  if (!o || !*o) return null;
  auto it = (*o)->find(name);
  return it == (*o)->end() ? null : it->second;
}

bool operator==(const Variant& a, const Variant& b) {
  // A packet compares by its fields and values, whichever form holds it.
  if (a.Type() == VarType::Packet && b.Type() == VarType::Packet) return a.AsPacket() == b.AsPacket();
  // Different alternatives are unequal even where AsFloat would read both alike: integer 1 is not
  // equal to floating-point 1.0. Past this line both sides hold the same alternative, so std::get
  // on the second cannot throw.
  if (a.v_.index() != b.v_.index()) return false;
  switch (a.Type()) {
    case VarType::Null: return true;
    case VarType::Bool: return std::get<bool>(a.v_) == std::get<bool>(b.v_);
    case VarType::Integer: return std::get<std::int64_t>(a.v_) == std::get<std::int64_t>(b.v_);
    // Plain floating-point comparison: a NaN is unequal even to itself.
    case VarType::Float: return std::get<double>(a.v_) == std::get<double>(b.v_);
    case VarType::String: return std::get<std::string>(a.v_) == std::get<std::string>(b.v_);
    case VarType::DateTime: return std::get<TDateTime>(a.v_) == std::get<TDateTime>(b.v_);
    case VarType::Packet:
      return SamePointee(std::get<std::shared_ptr<const DataPacket>>(a.v_),
                         std::get<std::shared_ptr<const DataPacket>>(b.v_));
    case VarType::Delta:
      return SamePointee(std::get<std::shared_ptr<const DeltaPacket>>(a.v_),
                         std::get<std::shared_ptr<const DeltaPacket>>(b.v_));
    case VarType::Object:
      return SamePointee(std::get<std::shared_ptr<const VariantObject>>(a.v_),
                         std::get<std::shared_ptr<const VariantObject>>(b.v_));
  }
  return false;
}

}  // namespace mac
