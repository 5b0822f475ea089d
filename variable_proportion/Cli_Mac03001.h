#pragma once
// Unit Cli_Mac03001: the variable proportion dialog, MAC03001, opened modally from the
// subgroup grid of MAC03000 for a subgroup whose proportion type is "3". It keeps the
// passenger ranges of MAC03000's current subgroup, each saved to the server at once, and
// reaches MAC03000's connection and current subgroup row through frmManCheckListAb.
#include "host/ButtonFlat.h"
#include "host/FrmRotiGeral.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

namespace mac {

class TfrmPropSGProd : public TfrmRotiGeral {
public:
  explicit TfrmPropSGProd(TComponent* owner);

  TDBText* dbdServico;
  TDBGrid* dbgPropVarSG;
  TDataSource* dtsPropVarSG;
  TClientDataSet* cdsPropVarSG;
  TStringField* cdsPropVarSGCDSERVICO;
  TStringField* cdsPropVarSGCDSUBGRUPO;
  TFloatField* cdsPropVarSGQTPAXINI;
  TFloatField* cdsPropVarSGQTPAXFIN;
  TFloatField* cdsPropVarSGQTSUBGRUPO;
  TButtonFlat* sbtExcluir;
  TClientDataSet* cdsVdQtPax;
  TFloatField* cdsVdQtPaxQTPAXINI;
  TFloatField* cdsVdQtPaxQTPAXFIN;

  void FormCreate(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void cdsPropVarSGAfterInsert(TDataSet* DataSet);
  void dbgPropVarSGKeyPress(TObject* Sender, char32_t& Key);
  void dbgPropVarSGKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  std::optional<std::string> dbgPropVarSGDescribeKey(const TKeyStroke& Key) const;
  void dtsPropVarSGStateChange(TObject* Sender);
  void sbtConfirmaClick(TObject* Sender);
  void sbtExcluirClick(TObject* Sender);
  void cdsPropVarSGBeforePost(TDataSet* DataSet);
  void vd_PaxIni();
  void vd_PaxFin();
  void cdsPropVarSGAfterPost(TDataSet* DataSet);

private:
  // The form description: components, their properties and the binding of the handlers.
  void CreateComponents();
  void BindEvents();
  // Whether the row in edit or insert holds anything the user typed.
  bool RangeTyped() const;
  // Delete (and Ctrl+Delete) act only on the quantity cell or on a row being inserted.
  bool DeleteKeyAllowed() const;
  // A passenger bound of a stored range: never typed over.
  bool StoredBoundCell() const;
  // The server check shared by both bounds.
  void VdPax(TFloatField* bound);
};

// The dialog while it exists; not cleared on close: go by Cli_Mac03001::boStCriado.
extern TfrmPropSGProd* frmPropSGProd;

namespace Cli_Mac03001 {
// True exactly while an instance of the dialog exists.
extern bool boStCriado;
}  // namespace Cli_Mac03001

// Builds the dialog for MAC03000's current subgroup (anew after a close) and shows it
// modally; returns once the dialog has been closed.
void CriaPropSGProd();

}  // namespace mac
