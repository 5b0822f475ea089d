/*
 * Connects the planners' dialogs to the data and wording of MAC03000. Fields are declared on a
 * data set first, by CopyFields or DeclareFields; LoadRows then derives its packet layout from
 * them. The rule texts combine the screen's message catalogue with a parameter formatted by rule
 * type.
 */
#include "planner_tools/ScreenRows.h"

#include "checklist/Cli_Mac03000.h"
#include "platform/text/Convert.h"

namespace mac::planner {

// The values are matched by position, so their order matters. The date goes as text here, while
// ReadLoadingList passes it as a date value to its own read.
std::vector<Variant> SubGrupoArgs(const TfrmManCheckListAb& s) {
  return {s.cdsServicoCDFILIAL->AsString(), s.cdsServicoCDCIA->AsString(),   s.cdsServicoNRVOO->AsString(),
          s.cdsServicoCDTRECHO->AsString(), s.cdsServicoCDCLASSE->AsString(), s.cdsServicoCDSERVICO->AsString(),
          s.cdsServicoDTVOO->AsString()};
}

namespace {

TField* NewFieldOfType(FieldType type, TComponent* owner) {
  switch (type) {
    case FieldType::Float: return new TFloatField(owner);
    case FieldType::DateTime: return new TDateTimeField(owner);
    default: return new TStringField(owner);
  }
}

TField* Declare(TDataSet& target, TComponent* owner, const std::string& name, FieldType type,
                int size) {
  TField* field = NewFieldOfType(type, owner);
  // The data set needs its name before this: "cdsListaFaixas" and "QTPAXINI" give
  // "cdsListaFaixasQTPAXINI".
  field->SetName(target.Name() + name);
  field->SetFieldName(name);
  if (size > 0) field->SetSize(size);
  field->SetDataSet(&target);
  return field;
}

}  // namespace

void CopyFields(const TDataSet& model, TDataSet& target, TComponent* owner) {
  for (const TField* f : model.Fields()) Declare(target, owner, f->FieldName(), f->DataType(), f->Size());
}

void DeclareFields(TDataSet& target, TComponent* owner, std::initializer_list<FieldSpec> fields) {
  for (const FieldSpec& f : fields) {
    TField* field = Declare(target, owner, f.Name, f.Type, f.Size);
    if (f.Label) field->SetDisplayLabel(f.Label);
  }
}

std::string TypeText(const TfrmManCheckListAb& screen, const std::string& type) {
  return screen.msgPadrao->Msg("prop_" + type);
}

std::string ParameterText(const std::string& type, std::optional<double> parameter) {
  if (type == "1" || type == "3") return "";
  // Without a parameter, types "2" and "4" are shown with 0, as in "1:0", whereas the types
  // handled below show nothing.
  if (type == "2") return FormatFloat("1:0", parameter.value_or(0));
  if (type == "4") return FormatFloat("0.00%", parameter.value_or(0));
  return parameter ? FloatToStr(*parameter) : "";
}

std::string RuleText(const TfrmManCheckListAb& screen, const std::string& type,
                     std::optional<double> parameter) {
  const std::string param = ParameterText(type, parameter);
  // The space is added only when there is a parameter, so "1 por Pax" gets no trailing blank.
  return param.empty() ? TypeText(screen, type) : TypeText(screen, type) + " " + param;
}

std::optional<double> OptionalFloat(const TField& field) {
  // Keeps a null apart from a stored 0.
  if (field.IsNull()) return std::nullopt;
  return field.AsFloat();
}

void LoadRows(TClientDataSet& target, std::vector<PacketRow> rows) {
  DataPacket packet;
  // The layout follows the order of the target's fields, so each row must hold its values in that
  // same order.
  for (const TField* f : target.Fields()) packet.Fields.push_back({f->FieldName(), f->DataType(), f->Size()});
  packet.Rows = std::move(rows);
  target.SetData(std::move(packet));
}

}  // namespace mac::planner
