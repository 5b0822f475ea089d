#pragma once
// What the planners' dialogs take from MAC03000: the arguments of its reads for the current
// service, persistent fields like those of its lists, and a rule in the words of its grid.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/Packet.h"
#include "platform/data/Variant.h"

namespace mac {

class TfrmManCheckListAb;

namespace planner {

// GetSubGrupo's arguments for the current service row of MAC03000, as the screen sends them.
std::vector<Variant> SubGrupoArgs(const TfrmManCheckListAb& screen);

// Declares on `target` a persistent field for each of `model`'s, of the same name, type and
// size, owned by `owner` and named after `target`.
void CopyFields(const TDataSet& model, TDataSet& target, TComponent* owner);
// Declares persistent fields of these names, types and sizes, with their display labels.
struct FieldSpec {
  const char* Name;
  FieldType Type;
  int Size;
  const char* Label;
};
void DeclareFields(TDataSet& target, TComponent* owner, std::initializer_list<FieldSpec> fields);

// A rule as MAC03000 shows it: the type's catalogue text, and the parameter in its form
// ("1:2", "95,00%", "40"; nothing for "1 por Pax" and "Prop. Variável").
std::string TypeText(const TfrmManCheckListAb& screen, const std::string& type);
std::string ParameterText(const std::string& type, std::optional<double> parameter);
std::string RuleText(const TfrmManCheckListAb& screen, const std::string& type,
                     std::optional<double> parameter);

// A float field's value, none when null.
std::optional<double> OptionalFloat(const TField& field);

// Loads rows built in the dialog into a data set of persistent fields.
void LoadRows(TClientDataSet& target, std::vector<PacketRow> rows);

}  // namespace planner
}  // namespace mac
