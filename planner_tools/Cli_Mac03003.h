#pragma once
// Unit Cli_Mac03003: the loading preview, MAC03003, opened modally from MAC03000's menu
// "Operação" for the current service. It lists what each subgroup's rule loads at the
// service's foreseen passengers and at a count the planner types; for a variable-proportion
// subgroup it also shows its ranges from 0 up, the counts no range holds ("sem faixa"), the
// range each count falls in and how many legs share those ranges. It changes nothing.
#include <string>
#include <vector>

#include "host/FrmRotiGeral.h"
#include "planner_tools/LoadingRules.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace mac {

class TfrmPreviaCarga : public TfrmRotiGeral {
public:
  explicit TfrmPreviaCarga(TComponent* owner);

  TLabel* lblServico;
  TLabel* lblPrevisto;
  TLabel* lblPax;
  TEdit* edtPax;
  TDBGrid* dbgPrevia;
  TDataSource* dtsPrevia;
  TClientDataSet* cdsPrevia;
  TLabel* lblFaixas;
  TDBGrid* dbgFaixas;
  TDataSource* dtsFaixas;
  TClientDataSet* cdsFaixas;
  TLabel* lblArredondamento;
  // What the dialog reads: the service's subgroups, a subgroup's ranges and their reach.
  TClientDataSet* cdsSubGrupoLido;
  TClientDataSet* cdsPropVarLido;
  TClientDataSet* cdsAlcance;

  void FormCreate(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void edtPaxChange(TObject* Sender);
  void cdsPreviaAfterScroll(TDataSet* DataSet);

private:
  struct Regra {
    std::string Subgrupo, Codigo, Nome, Tipo;
    std::optional<double> Parametro;
    std::vector<planner::PaxRange> Faixas;
    std::string Alcance;  // "Faixas usadas em N trechos de M filiais"
  };
  void CreateComponents();
  void LeRegras();
  void MostraPrevia();
  std::optional<double> PaxInformado() const;
  std::vector<Regra> regras_;
  double previsto_ = 0;
};

extern TfrmPreviaCarga* frmPreviaCarga;

namespace Cli_Mac03003 {
extern bool boStCriado;
}  // namespace Cli_Mac03003

// Builds the preview for MAC03000's current service and shows it modally.
void CriaPreviaCarga();

}  // namespace mac
