#pragma once
// Field objects: persistent fields of a data set, named after the data set and the field.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac {

class TDataSet;

class TField : public TComponent {
public:
  explicit TField(TComponent* owner);
  ~TField() override;

  virtual FieldType DataType() const = 0;

  // Binding to a data set (the field joins its field list at the end).
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  int Index() const;  // position in the data set's field list

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string n) { fieldName_ = std::move(n); }
  const std::string& DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(std::string s) { displayLabel_ = std::move(s); }
  int DisplayWidth() const;  // characters; the size of a text field unless set
  void SetDisplayWidth(int w) { displayWidth_ = w; }
  bool Visible() const { return visible_; }
  void SetVisible(bool b) { visible_ = b; }
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(std::string m) { editMask_ = std::move(m); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool b) { readOnly_ = b; }
  bool Required() const { return required_; }
  void SetRequired(bool b) { required_ = b; }
  int Size() const { return size_; }
  void SetSize(int s) { size_ = s; }

  // Value of the data set's current row (or of the row a grid is drawing).
  bool IsNull() const;
  Variant Value() const;
  std::string AsString() const;  // empty for null
  double AsFloat() const;        // 0 for null; EConvertError for a text that is no number
  TDateTime AsDateTime() const;

  // Stores raise EDatabaseError outside edit or insert, and fire OnChange after the store.
  void SetValue(const Variant& v);
  void SetAsString(const std::string& s);
  void SetAsFloat(double d);
  void SetAsDateTime(TDateTime d);
  void Clear();

  // The text for editing and for display, through OnGetText when it is set.
  std::string Text() const;
  std::string DisplayText() const;
  // Writes a text: through OnSetText when it is set, else parsed by the field's type
  // (empty text stores null; EConvertError on a bad number or date).
  void SetText(const std::string& text);

  // Focuses the data-aware control that shows this field and selects its column.
  void FocusControl();

  std::function<void(TField* Sender, std::string& Text, bool DisplayText)> OnGetText;
  std::function<void(TField* Sender, const std::string& Text)> OnSetText;
  std::function<void(TField* Sender)> OnChange;

protected:
  // The text form of a value when no OnGetText is set.
  virtual std::string DefaultText(const Variant& v, bool displayText) const = 0;
  // The value of a text written with SetText when no OnSetText is set.
  virtual Variant ParseText(const std::string& text) const = 0;
  // Brings a stored value to the field's type (EConvertError when it cannot).
  virtual Variant Coerce(const Variant& v) const = 0;
  // The display width when none is set.
  virtual int DefaultDisplayWidth() const = 0;

private:
  friend class TDataSet;
  TDataSet* dataSet_ = nullptr;
  int index_ = -1;  // position in the data set's field list
  std::string fieldName_;
  std::string displayLabel_;
  int displayWidth_ = 0;
  bool visible_ = true;
  std::string editMask_;
  bool readOnly_ = false;
  bool required_ = false;
  int size_ = 0;
};

// Text of at most Size characters; the edit mask, when set, shapes its display.
class TStringField : public TField {
public:
  using TField::TField;
  FieldType DataType() const override { return FieldType::String; }

protected:
  std::string DefaultText(const Variant& v, bool displayText) const override;
  Variant ParseText(const std::string& text) const override;
  Variant Coerce(const Variant& v) const override;
  int DefaultDisplayWidth() const override;
};

// Floating-point number; text in the general form of FloatToStr.
class TFloatField : public TField {
public:
  using TField::TField;
  FieldType DataType() const override { return FieldType::Float; }

protected:
  std::string DefaultText(const Variant& v, bool displayText) const override;
  Variant ParseText(const std::string& text) const override;
  Variant Coerce(const Variant& v) const override;
  int DefaultDisplayWidth() const override;
};

// Date and time; text as DateTimeToStr.
class TDateTimeField : public TField {
public:
  using TField::TField;
  FieldType DataType() const override { return FieldType::DateTime; }

protected:
  std::string DefaultText(const Variant& v, bool displayText) const override;
  Variant ParseText(const std::string& text) const override;
  Variant Coerce(const Variant& v) const override;
  int DefaultDisplayWidth() const override;
};

}  // namespace mac
