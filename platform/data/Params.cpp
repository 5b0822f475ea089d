/*
 * Collects the named parameters of an SQL text in one left-to-right scan and renders their values
 * as text. At each position ParseSQL first lets SkipQuotedOrComment jump ahead, so a colon inside
 * a literal or comment is not taken for a parameter. Lookups by name go through FindParam, a
 * linear search, and ParamByName turns its null result into an exception.
 */
#include "platform/data/Params.h"

#include <cstdint>

#include "platform/core/Exceptions.h"
#include "platform/text/Convert.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Index just past a quoted text or comment starting at i, or i when none starts there.
std::size_t SkipQuotedOrComment(std::string_view sql, std::size_t i) {
  char c = sql[i];
  if (c == '\'' || c == '"') {
    // A doubled quote inside stands for the quote itself.
    for (std::size_t j = i + 1; j < sql.size(); ++j) {
      if (sql[j] != c) continue;
      if (j + 1 < sql.size() && sql[j + 1] == c) {
        ++j;
        continue;
      }
      return j + 1;
    }
    // An unclosed quote runs to the end of the text, so ParseSQL finds no parameter after it.
    return sql.size();
  }
  if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
    std::size_t end = sql.find('\n', i);
    return end == std::string_view::npos ? sql.size() : end + 1;
  }
  if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
    std::size_t end = sql.find("*/", i + 2);
    return end == std::string_view::npos ? sql.size() : end + 2;
  }
  return i;
}

}  // namespace

std::string TParam::AsString() const {
  switch (value_.Type()) {
    // Null and an empty text give the same result here; IsNull tells them apart.
    case VarType::Null: return {};
    case VarType::String: return value_.AsString();
    case VarType::Bool: return value_.AsBool() ? "True" : "False";
    case VarType::Integer: return std::to_string(value_.AsInteger());
    case VarType::Float: return FloatToStr(value_.AsFloat());
    case VarType::DateTime: return DateTimeToStr(value_.AsDateTime());
    default: throw EConvertError("Parameter '" + name_ + "' holds no text");
  }
}

TParam& TParams::Add(const std::string& name) { return items_.emplace_back(name); }

TParam* TParams::FindParam(std::string_view name) {
  for (TParam& p : items_)
    if (SameText(p.Name(), name)) return &p;
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
  if (TParam* p = FindParam(name)) return *p;
  throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

void TParams::ParseSQL(std::string_view sql) {
  // Built apart because the old items are still searched for values during the scan. Replacing
  // items_ at the end invalidates references handed out before the call.
  TParams found;
  for (std::size_t i = 0; i < sql.size();) {
    std::size_t skipped = SkipQuotedOrComment(sql, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (sql[i] == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      // Both colons go at once: after a step of one, the second colon of "x::int" would start a
      // parameter named "int".
      i += 2;  // a type cast, not a parameter
      continue;
    }
    if (sql[i] == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
      std::size_t end = i + 1;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
      std::string name(sql.substr(i + 1, end - i - 1));
      // ":ID" followed by ":id" gives one parameter, spelled as it first appeared.
      if (!found.FindParam(name)) {
        TParam& p = found.Add(name);
        if (TParam* old = FindParam(name)) p.SetValue(old->Value());
      }
      i = end;
      continue;
    }
    ++i;
  }
  items_ = std::move(found.items_);
}

}  // namespace mac
