#pragma once
// Unit Cli_Mac03002: the copy of rules, MAC03002, opened modally from MAC03000's menu
// "Operação" with a leg chosen. The source is the leg's subgroups (every service, or the
// current one); the targets are the same flight and leg on other dates of a range (on the
// days of the week given), or the legs of other flights of the airline and branch on the same
// date. "Prévia" lists, per target leg, the rows that will change (old rule -> new rule), the
// rows already equal and the source rows with no match there; "OK" stores all of it in one
// server transaction, refused whole when any target row changed since the preview. Rows are
// never created; a variable proportion's ranges belong to the service and subgroup, so only
// its type is copied.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "host/BtnPesquisa.h"
#include "host/DateEditPlus.h"
#include "host/FrmRotiGeral.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace mac {

class TfrmCopiaRegras : public TfrmRotiGeral {
public:
  explicit TfrmCopiaRegras(TComponent* owner);

  TLabel* lblTrecho;
  TLabel* lblOrigem;
  TComboBox* cbbOrigem;
  TLabel* lblDestino;
  TComboBox* cbbDestino;
  TLabel* lblDe;
  TDateEditPlus* depDe;
  TLabel* lblAte;
  TDateEditPlus* depAte;
  TLabel* lblDias;
  TEdit* edtDias;
  TLabel* lblVoos;
  TEdit* edtVoos;
  TBtnPesquisa* btpVoos;
  TButtonFlat* sbtPrevia;
  TDBGrid* dbgCopia;
  TDataSource* dtsCopia;
  TClientDataSet* cdsCopia;    // the preview's lines
  TLabel* lblResumo;
  TClientDataSet* cdsDestino;  // the target rows as read, changed by the copy: its delta is stored
  TClientDataSet* cdsLido;     // each read, before its rows join the others
  TClientDataSet* cdsPesqVoo;
  TDataSource* dtsPesqVoo;

  void FormCreate(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void cbbDestinoChange(TObject* Sender);
  void btpVoosBeforePesq(TObject* Sender, bool& Flag);
  void btpVoosAfterPesq(TObject* Sender);
  void sbtPreviaClick(TObject* Sender);
  void sbtConfirmaClick(TObject* Sender);

private:
  void CreateComponents();
  std::vector<PacketRow> Le(const char* method, std::vector<Variant> args);
  std::vector<PacketRow> LeOrigem();
  std::vector<PacketRow> LeDestinos();
  bool SoServicoAtual() const;
  bool ParaOutrasDatas() const;
  int alteracoes_ = 0;
  int trechos_ = 0;
};

extern TfrmCopiaRegras* frmCopiaRegras;

namespace Cli_Mac03002 {
extern bool boStCriado;
}  // namespace Cli_Mac03002

void CriaCopiaRegras();

}  // namespace mac
