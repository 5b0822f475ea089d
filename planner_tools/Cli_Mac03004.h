#pragma once
// Unit Cli_Mac03004: the history of MAC03000's current subgroup, MAC03004, opened modally from
// the menu "Operação" on page "Sub-Grupo": its rule's changes on this leg and its ranges'
// changes (kept per service and subgroup), newest first, with when, who, before and after.
// It changes nothing itself; "Restaurar" puts a rule's earlier state back through MAC03000's
// own save (the same checks, the same concurrency rule, recorded like any change), refused
// when the row changed since MAC03000 read it.
#include "host/ButtonFlat.h"
#include "host/FrmRotiGeral.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace mac {

class TfrmHistSubGrupo : public TfrmRotiGeral {
public:
  explicit TfrmHistSubGrupo(TComponent* owner);

  TLabel* lblSubGrupo;
  TDBGrid* dbgHistorico;
  TDataSource* dtsHistorico;
  TClientDataSet* cdsHistorico;  // the lines as shown
  TClientDataSet* cdsLido;       // GetHistoricoSubGrupo's packet
  TButtonFlat* sbtRestaurar;

  void FormCreate(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void sbtRestaurarClick(TObject* Sender);

private:
  void CreateComponents();
  void LeHistorico();
};

extern TfrmHistSubGrupo* frmHistSubGrupo;

namespace Cli_Mac03004 {
extern bool boStCriado;
}  // namespace Cli_Mac03004

// On page "Sub-Grupo" with a subgroup current; otherwise a message says what to do first.
void CriaHistSubGrupo();

}  // namespace mac
