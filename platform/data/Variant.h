#pragma once
// A value as fields hold it and as remote calls pass it: null, a truth value, an integer, a
// floating-point number, a text (UTF-8), a date-time, a data packet, a delta packet, or an
// object of named values (the shape of a remote method's result).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Types.h"

namespace mac {

struct DataPacket;
struct DeltaPacket;
struct TablePacket;
class Variant;
using VariantObject = std::map<std::string, Variant>;

enum class VarType { Null, Bool, Integer, Float, String, DateTime, Packet, Delta, Object };

class Variant {
public:
  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool b) : v_(b) {}
  Variant(int i) : v_(static_cast<std::int64_t>(i)) {}
  Variant(std::int64_t i) : v_(i) {}
  Variant(double d) : v_(d) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::in_place_type<std::string>, s) {}
  Variant(TDateTime d) : v_(d) {}
  Variant(std::shared_ptr<const DataPacket> p) : v_(std::move(p)) {}
  // A packet as a decoder read it; of type Packet like the other.
  Variant(std::shared_ptr<const TablePacket> p) : v_(std::move(p)) {}
  Variant(std::shared_ptr<const DeltaPacket> d) : v_(std::move(d)) {}
  Variant(VariantObject o) : v_(std::make_shared<const VariantObject>(std::move(o))) {}

  VarType Type() const {
    return v_.index() == kTableIndex ? VarType::Packet : static_cast<VarType>(v_.index());
  }
  bool IsNull() const { return Type() == VarType::Null; }

  // Typed access; each raises EConvertError when the value is of another kind. The scalar
  // ones are read for every cell a grid paints or a packet carries, so they are inline.
  bool AsBool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    WrongKind(VarType::Bool);
  }
  std::int64_t AsInteger() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    WrongKind(VarType::Integer);
  }
  double AsFloat() const {  // integers widen to floating point
    if (auto* d = std::get_if<double>(&v_)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    WrongKind(VarType::Float);
  }
  const std::string& AsString() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    WrongKind(VarType::String);
  }
  TDateTime AsDateTime() const {
    if (auto* d = std::get_if<TDateTime>(&v_)) return *d;
    WrongKind(VarType::DateTime);
  }
  const DataPacket& AsPacket() const;
  const DeltaPacket& AsDelta() const;
  std::shared_ptr<const DataPacket> PacketPtr() const;
  // The packet in its table form, made from the values when it was built of them.
  std::shared_ptr<const TablePacket> TablePtr() const;
  std::shared_ptr<const DeltaPacket> DeltaPtr() const;
  const VariantObject& AsObject() const;

  // Member of an object value, or null when absent or when this is no object.
  const Variant& operator[](const std::string& name) const;

  friend bool operator==(const Variant& a, const Variant& b);

private:
  [[noreturn]] void WrongKind(VarType wanted) const;
  static constexpr std::size_t kTableIndex = 9;
  std::variant<std::monostate, bool, std::int64_t, double, std::string, TDateTime,
               std::shared_ptr<const DataPacket>, std::shared_ptr<const DeltaPacket>,
               std::shared_ptr<const VariantObject>, std::shared_ptr<const TablePacket>>
      v_;
};

}  // namespace mac
