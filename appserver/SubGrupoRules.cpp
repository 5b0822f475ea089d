#include "appserver/SubGrupoRules.h"

#include "appserver/PacketLayouts.h"
#include "platform/text/Convert.h"

namespace mac::appserver {

namespace {

// Null becomes empty text, so a row without a type fails the length test in CheckProportion and is
// refused.
std::string TextOf(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

std::string SubGrupoName(const RowValues& row) {
  return "Sub-grupo " + TextOf(row["CDSUBGRUPO"]) + " do serviço " + TextOf(row["CDSERVICO"]);
}

// The proportion type and its parameter, as the screen checks them and stricter: a type
// outside "1" to "5" is refused, and the types without a parameter take none.
void CheckProportion(ChangeStatements&, const RowValues& row, const RowValues*) {
  const std::string type = TextOf(row["IDPROPSGPROD"]);
  const Variant& config = row["CONFIGSUBGRUPO"];
  auto refuse = [&](const std::string& rule) { throw ApplyError(SubGrupoName(row) + ": " + rule); };
  if (type.size() != 1 || type[0] < '1' || type[0] > '5')
    refuse("tipo de proporção \"" + type + "\" inválido; deve ser de \"1\" a \"5\".");
  switch (type[0]) {
    case '1':
    case '3':
      if (!config.IsNull())
        refuse("a proporção \"" + type + "\" não leva valor de configuração (" +
               FloatToStr(config.AsFloat()) + ").");
      break;
    // A proportion 1:N loads one item for every N passengers: N of zero or below loads nothing
    // sensible. A fixed quantity is a count of items, never below zero.
    case '2':
      if (config.IsNull()) refuse("Quantidade deve ser informada.");
      if (!(config.AsFloat() > 0.0))
        refuse("Proporção fixa deve ser maior que zero (" + FloatToStr(config.AsFloat()) + ").");
      break;
    case '5':
      if (config.IsNull()) refuse("Quantidade deve ser informada.");
      if (config.AsFloat() < 0.0)
        refuse("Quantidade fixa não pode ser negativa (" + FloatToStr(config.AsFloat()) + ").");
      break;
    case '4':
      if (config.IsNull()) refuse("Valor de Loading deve ser informado.");
      if (config.AsFloat() < 0.0 || config.AsFloat() > 100.0)
        refuse("Valor de Loading deve estar entre 0 e 100 (" + FloatToStr(config.AsFloat()) + ").");
      break;
  }
}

}  // namespace

const ApplyRules& SubGrupoApplyRules() {
  // Built on the first call and shared by later ones, so callers may keep the reference.
  static const ApplyRules rules{
      "SUBGRUPO_SERVICO",
      SubGrupoLayout(),
      {"CDFILIAL", "CDCIA", "NRVOO", "DTVOO", "CDTRECHO", "CDCLASSE", "CDSERVICO", "CDSUBGRUPO"},
      {"CDFILIAL", "CDCIA", "NRVOO", "DTVOO", "CDTRECHO", "CDCLASSE", "CDSERVICO", "CDSUBGRUPO",
       "CDARVPROD", "VRPROPAXPROD", "VRLOADSGPROD", "QTSUBGRUPPROD", "CONFIGSUBGRUPO",
       "IDPROPSGPROD"},
      {"IDPROPSGPROD", "CONFIGSUBGRUPO"},
      false,
      false,
      false,
      "inclusão de sub-grupo não é permitida.",
      "exclusão de sub-grupo não é permitida.",
      SubGrupoName,
      CheckProportion};
  return rules;
}

}  // namespace mac::appserver
