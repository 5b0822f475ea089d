#pragma once
// Parameters of a query, bound by name.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Variant.h"

namespace mac {

class TParam {
public:
  explicit TParam(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& v) { value_ = v; }
  std::string AsString() const;
  void SetAsString(const std::string& s) { value_ = s; }
  bool IsNull() const { return value_.IsNull(); }
  void Clear() { value_ = Variant(); }

private:
  std::string name_;
  Variant value_;
};

class TParams {
public:
  // References stay valid while more parameters are added.
  TParam& Add(const std::string& name);
  TParam* FindParam(std::string_view name);  // without regard to case
  TParam& ParamByName(std::string_view name);  // EDatabaseError when absent
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& operator[](int i) { return items_[i]; }
  void Clear() { items_.clear(); }
  // Creates the parameters named ":NAME" in an SQL text, in order of first appearance,
  // skipping quoted texts, comments and "::" casts. Parameters of the same name keep their
  // values; others are dropped.
  void ParseSQL(std::string_view sql);

private:
  std::deque<TParam> items_;
};

}  // namespace mac
