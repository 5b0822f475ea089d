/*
 * Converts between the Variants a data set stores and the text, numbers and dates callers work
 * with. A field holds no value itself: reads ask the data set, and writes meet in SetValue, which
 * checks, coerces, stores and then notifies. Edited text passes through ParseText first, unless
 * OnSetText takes it over. The subclasses supply the conversions for their type.
 */
#include "platform/data/Field.h"

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/text/Convert.h"
#include "platform/text/EditMask.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

[[noreturn]] void CannotHold(const TField& f, const char* kind) {
  throw EConvertError("Field '" + f.DisplayLabel() + "' cannot hold this value as " + kind);
}

bool IsBlank(const std::string& text) { return Trim(text).empty(); }

}  // namespace

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::~TField() {
  if (dataSet_) dataSet_->RemoveField(this);
}

void TField::SetDataSet(TDataSet* ds) {
  if (ds == dataSet_) return;
  // Tested before anything is changed, so a refused move leaves the field bound as it was.
  // dataSet_ and index_ are not assigned in this class; TDataSet, a friend, has access to them.
  if (dataSet_ && dataSet_->Active())
    throw EDatabaseError("Field '" + fieldName_ + "' cannot leave an open data set");
  if (dataSet_) dataSet_->RemoveField(this);
  if (ds) ds->AddField(this);
}

int TField::Index() const { return index_; }

int TField::DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }

bool TField::IsNull() const { return !dataSet_ || dataSet_->GetFieldValue(this).IsNull(); }

Variant TField::Value() const { return dataSet_ ? dataSet_->GetFieldValue(this) : Variant(); }

std::string TField::AsString() const {
  Variant v = Value();
  return v.IsNull() ? std::string() : DefaultText(v, false);
}

double TField::AsFloat() const {
  Variant v = Value();
  switch (v.Type()) {
    case VarType::Null: return 0;
    case VarType::String: return StrToFloat(v.AsString());
    // The same double that TDateTimeField::Coerce turns back into a date, so a date survives
    // AsFloat followed by SetAsFloat.
    case VarType::DateTime: return v.AsDateTime().Value;
    default: return v.AsFloat();
  }
}

TDateTime TField::AsDateTime() const {
  Variant v = Value();
  switch (v.Type()) {
    case VarType::Null: return TDateTime();
    case VarType::String: return StrToDateTime(v.AsString());
    case VarType::DateTime: return v.AsDateTime();
    default: return TDateTime(v.AsFloat());
  }
}

void TField::SetValue(const Variant& v) {
  if (!dataSet_) throw EDatabaseError("Field '" + fieldName_ + "' has no data set");
  // The order matters: a throw from this check or from Coerce comes before the store, so the old
  // value stays and OnChange does not fire.
  dataSet_->CheckStorable(this);
  dataSet_->SetFieldValue(this, Coerce(v));
  if (OnChange) OnChange(this);
}

void TField::SetAsString(const std::string& s) { SetValue(Variant(s)); }
void TField::SetAsFloat(double d) { SetValue(Variant(d)); }
void TField::SetAsDateTime(TDateTime d) { SetValue(Variant(d)); }
// The Coerce overrides return null unchanged, so clearing works for text, number and date fields
// alike.
void TField::Clear() { SetValue(Variant()); }

std::string TField::Text() const {
  // The handler replaces the default text entirely and starts from an empty string, so one that
  // assigns nothing yields blank text. It is called for null values too.
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField*>(this), text, false);
    return text;
  }
  Variant v = Value();
  return v.IsNull() ? std::string() : DefaultText(v, false);
}

std::string TField::DisplayText() const {
  if (OnGetText) {
    std::string text;
    OnGetText(const_cast<TField*>(this), text, true);
    return text;
  }
  // Null is passed on here, while Text() and AsString() screen it out first, so each DefaultText
  // override must cope with null.
  return DefaultText(Value(), true);
}

void TField::SetText(const std::string& text) {
  // With a handler set, nothing is stored here; the value changes only if the handler writes it.
  if (OnSetText)
    OnSetText(this, text);
  else
    SetValue(ParseText(text));
}

void TField::FocusControl() {
  if (!dataSet_) return;
  // The first control that shows the field takes the focus; the others are not asked.
  std::vector<TDataSource*> sources = dataSet_->DataSources();
  // A disabled source answers false, so the search moves on to the next one.
  for (TDataSource* s : sources)
    if (s->FocusField(this)) return;
}

// Text fields.

std::string TStringField::DefaultText(const Variant& v, bool displayText) const {
  std::string text = v.IsNull() ? std::string() : v.AsString();
  // The mask applies to display only; Text() and AsString() return the characters as stored. Empty
  // text is not sent through the mask.
  if (displayText && !EditMask().empty() && !text.empty()) return FormatMaskText(EditMask(), text);
  return text;
}

Variant TStringField::ParseText(const std::string& text) const {
  // Only truly empty text becomes null here; spaces are kept. SetAsString skips this step, so
  // SetAsString("") stores an empty string where SetText("") stores null.
  return text.empty() ? Variant() : Variant(text);
}

Variant TStringField::Coerce(const Variant& v) const {
  std::string text;
  switch (v.Type()) {
    case VarType::Null: return v;
    case VarType::String: text = v.AsString(); break;
    case VarType::Bool: text = v.AsBool() ? "True" : "False"; break;
    case VarType::Integer: text = std::to_string(v.AsInteger()); break;
    case VarType::Float: text = FloatToStr(v.AsFloat()); break;
    case VarType::DateTime: text = DateTimeToStr(v.AsDateTime()); break;
    default: CannotHold(*this, "text");
  }
  // A text longer than the field is cut to its size, as the field can hold no more.
  if (Size() > 0 && Utf8Length(text) > static_cast<std::size_t>(Size()))
    text = Utf8Substr(text, 0, static_cast<std::size_t>(Size()));
  // Size counts characters by Utf8Length, not bytes: with Size 4, "ação" is kept whole although it
  // takes six bytes. A Size of zero or less means no limit.
  return Variant(std::move(text));
}

int TStringField::DefaultDisplayWidth() const { return Size() > 0 ? Size() : 20; }

// Floating-point fields.

std::string TFloatField::DefaultText(const Variant& v, bool) const {
  return v.IsNull() ? std::string() : FloatToStr(v.AsFloat());
}

Variant TFloatField::ParseText(const std::string& text) const {
  return IsBlank(text) ? Variant() : Variant(StrToFloat(Trim(text)));
}

Variant TFloatField::Coerce(const Variant& v) const {
  double d = 0;
  switch (v.Type()) {
    case VarType::Null: return v;
    case VarType::String:
      // SetAsString reaches this without ParseText, so the blank test is repeated to give null as
      // SetText does.
      if (IsBlank(v.AsString())) return Variant();
      d = StrToFloat(Trim(v.AsString()));
      break;
    case VarType::Integer:
    case VarType::Float: d = v.AsFloat(); break;
    case VarType::DateTime: d = v.AsDateTime().Value; break;
    // Booleans end up here, although a text field accepts them as "True" or "False".
    default: CannotHold(*this, "a number");
  }
  // Placed after the switch so that it covers numbers from text, numeric and date values alike.
  if (!std::isfinite(d)) throw EConvertError("Field '" + DisplayLabel() + "' holds finite numbers only");
  return Variant(d);
}

int TFloatField::DefaultDisplayWidth() const { return 10; }

// Date and time fields.

std::string TDateTimeField::DefaultText(const Variant& v, bool) const {
  return v.IsNull() ? std::string() : DateTimeToStr(v.AsDateTime());
}

Variant TDateTimeField::ParseText(const std::string& text) const {
  return IsBlank(text) ? Variant() : Variant(StrToDateTime(Trim(text)));
}

Variant TDateTimeField::Coerce(const Variant& v) const {
  switch (v.Type()) {
    case VarType::Null:
    case VarType::DateTime: return v;
    case VarType::String: return ParseText(v.AsString());
    case VarType::Integer:
    case VarType::Float:
      // Infinity and NaN leave the switch and reach CannotHold before a date is built from them.
      if (!std::isfinite(v.AsFloat())) break;
      return Variant(TDateTime(v.AsFloat()));
    default: break;
  }
  CannotHold(*this, "a date");
}

int TDateTimeField::DefaultDisplayWidth() const { return 18; }

}  // namespace mac
