#pragma once
// Unit Cli_Mac03000: the check-list maintenance screen, MAC03000. The user names a flight leg
// in the filter strip, sees the services foreseen for it and, for the current service, edits
// the proportion rule of each of its subgroups; every posted rule is saved at once.
//
// The components are made and wired in Cli_Mac03000_form.cpp; the handlers live in the
// unit's other files, one concern each (filter, pages, subgroups, drawing).
#include <string>
#include <vector>

#include "host/ADOIBQuery.h"
#include "host/BtnPesquisa.h"
#include "host/DateEditPlus.h"
#include "host/FrmPadraoGrid.h"
#include "host/NetConnection.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Variant.h"

namespace mac {

class TfrmManCheckListAb : public TfrmPadraoGrid {
public:
  explicit TfrmManCheckListAb(TComponent* owner);

  // Filter strip.
  TPanel* panFiltro;
  TPanel* panFiliData;
  TLabel* lblFilial;
  TMaskEdit* medFilial;
  TBtnPesquisa* btpFilial;
  TEdit* edtFilial;
  TLabel* lblData;
  TDateEditPlus* depData;
  TLabel* lblCiaVooTrecho;
  TMaskEdit* medCia;
  TBtnPesquisa* btpCia;
  TMaskEdit* MedVoo;
  TBtnPesquisa* btpVoo;
  TComboBox* cbbTrecho;

  // Branch query on the host's local database.
  TADOIBQuery* qryFilial;
  TADOIBStringField* qryFilialCDFILIAL;
  TADOIBStringField* qryFilialNMFILIAL;
  TDataSource* dtsFilial;

  // Airlines, flights and legs offered by the lookups and the leg combo.
  TClientDataSet* cdsPesqCia;
  TStringField* cdsPesqCiaCDCIA;
  TStringField* cdsPesqCiaSGCIA;
  TStringField* cdsPesqCiaNMCIA;
  TDataSource* dtsPesqCia;
  TClientDataSet* cdsPesqVoo;
  TStringField* cdsPesqVooCDFILIAL;
  TStringField* cdsPesqVooCDCIA;
  TStringField* cdsPesqVooNRVOO;
  TDataSource* dtsPesqVoo;
  TClientDataSet* cdsPesqTrecho;
  TStringField* cdsPesqTrechoCDFILIAL;
  TStringField* cdsPesqTrechoCDCIA;
  TStringField* cdsPesqTrechoNRVOO;
  TStringField* cdsPesqTrechoCDTRECHO;
  TStringField* cdsPesqTrechoTRECHO;
  TDataSource* dtsPesqTrecho;

  // Services of the leg.
  TClientDataSet* cdsServico;
  TStringField* cdsServicoCDFILIAL;
  TStringField* cdsServicoCDCIA;
  TStringField* cdsServicoNRVOO;
  TStringField* cdsServicoCDTRECHO;
  TDateTimeField* cdsServicoDTVOO;
  TStringField* cdsServicoCDSERVICO;
  TStringField* cdsServicoCDARVPROD;
  TStringField* cdsServicoNMPRODUTO;
  TStringField* cdsServicoSGCLASSE;
  TStringField* cdsServicoCDCLASSE;
  TFloatField* cdsServicoQTSERVPREVPROD;
  TDataSource* dtsServico;

  // Subgroups of the current service.
  TClientDataSet* cdsSubGrupo;
  TStringField* cdsSubGrupoCDFILIAL;
  TStringField* cdsSubGrupoCDCIA;
  TStringField* cdsSubGrupoNRVOO;
  TStringField* cdsSubGrupoCDTRECHO;
  TStringField* cdsSubGrupoCDCLASSE;
  TDateTimeField* cdsSubGrupoDTVOO;
  TStringField* cdsSubGrupoCDSERVICO;
  TStringField* cdsSubGrupoCDSUBGRUPO;
  TStringField* cdsSubGrupoCDARVPROD;
  TStringField* cdsSubGrupoNMPRODUTO;
  TFloatField* cdsSubGrupoVRPROPAXPROD;
  TFloatField* cdsSubGrupoVRLOADSGPROD;
  TFloatField* cdsSubGrupoQTSUBGRUPPROD;
  TFloatField* cdsSubGrupoCONFIGSUBGRUPO;
  TStringField* cdsSubGrupoIDPROPSGPROD;
  TDataSource* dtsSubGrupo;

  // Subgroup page and the menu items that switch pages.
  TTabSheet* tshSubGrupo;
  TPanel* panSubGrupo;
  TScrollBox* scbSubGrupo;
  TDBGrid* dbgSubGrupo;
  TMenuItem* mnuServico;
  TMenuItem* mnuSubGrupo;
  TMenuItem* N1;

  // The one connection of the module; MAC03001 calls through it too.
  TNetConnection* netManCHeckListAb;

  // Screen lifecycle.
  void FormCreate(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void netManCHeckListAbBeforeConnect(TObject* Sender);

  // Filter strip.
  void medFilialChange(TObject* Sender);
  void medFilialExit(TObject* Sender);
  void depDataChange(TObject* Sender);
  void depDataExit(TObject* Sender);
  void panFiliDataExit(TObject* Sender);
  void medCiaChange(TObject* Sender);
  void medCiaExit(TObject* Sender);
  void MedVooEnter(TObject* Sender);
  void MedVooChange(TObject* Sender);
  void MedVooExit(TObject* Sender);
  void cbbTrechoEnter(TObject* Sender);
  void panFiltroEnter(TObject* Sender);
  void panFiltroExit(TObject* Sender);
  void btpFilialBeforePesq(TObject* Sender, bool& Flag);
  void btpFilialAfterPesq(TObject* Sender);
  void btpCiaBeforePesq(TObject* Sender, bool& Flag);
  void btpCiaAfterPesq(TObject* Sender);
  void btpVooBeforePesq(TObject* Sender, bool& Flag);
  void btpVooAfterPesq(TObject* Sender);
  void Vd_Filial(bool Obrigatorio);
  void Vd_Companhia(bool Obrigatorio);
  void Vd_Voo(bool Obrigatorio);
  void Preenche_Trechos();

  // Pages.
  void pgcPadraoChange(TObject* Sender);
  void mnuServicoClick(TObject* Sender);
  void mnuSubGrupoClick(TObject* Sender);
  void cdsServicoBeforeScroll(TDataSet* DataSet);
  void cdsServicoAfterScroll(TDataSet* DataSet);
  void dtsPadraoStateChange(TObject* Sender) override;
  void dbgPadraoKeyPress(TObject* Sender, char32_t& Key) override;
  void dbgPadraoKeyDown(TObject* Sender, Word& Key, TShiftState Shift) override;
  void sbtVerificarClick(TObject* Sender) override;

  // Subgroup proportion editing.
  void cdsSubGrupoIDPROPSGPRODGetText(TField* Sender, std::string& Text, bool DisplayText);
  void cdsSubGrupoIDPROPSGPRODSetText(TField* Sender, const std::string& Text);
  void cdsSubGrupoIDPROPSGPRODChange(TField* Sender);
  void cdsSubGrupoAfterScroll(TDataSet* DataSet);
  void cdsSubGrupoAfterOpen(TDataSet* DataSet);
  void cdsSubGrupoAfterCancel(TDataSet* DataSet);
  void cdsSubGrupoBeforeInsert(TDataSet* DataSet);
  void cdsSubGrupoBeforeDelete(TDataSet* DataSet);
  void cdsSubGrupoBeforePost(TDataSet* DataSet);
  void cdsSubGrupoAfterPost(TDataSet* DataSet);
  void dbgSubGrupoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void dbgSubGrupoKeyPress(TObject* Sender, char32_t& Key);
  std::optional<std::string> dbgSubGrupoDescribeKey(const TKeyStroke& Key) const;
  void dbgSubGrupoEditButtonClick(TObject* Sender);
  void dbgSubGrupoDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column,
                                 TGridDrawState State);

private:
  // Form description: components, properties, event wiring (Cli_Mac03000_form.cpp).
  void CreateFilter();
  void CreateLookupData();
  void CreatePages();
  void CreateSubGroupGrid();
  void CreateCatalogue();
  void WireEvents();

  // Moves the focus to the control (the date edit when it is the fixed branch edit, which
  // cannot take the focus), shows the catalogue text of the key as an error and aborts.
  [[noreturn]] void Recusa(TWinControl* control, const char* key);
  // The flight date as the lookups and reads send it.
  Variant DataVoo() const;
  // Makes current the first leg of the last leg read whose TRECHO equals the combo's text
  // without regard to case; false when that read returned no leg of that text.
  bool LocalizaTrechoEscolhido();
  // CDTRECHO of that leg; empty text when there is none.
  std::string CodigoTrechoEscolhido();
  // The arguments of GetServico: the filter as it stands, with that leg code.
  std::vector<Variant> ArgumentosServico(const std::string& trecho) const;
  // The arguments of GetSubGrupo, read from the current service row.
  std::vector<Variant> ArgumentosSubGrupo() const;
  // The subgroup read: GetSubGrupo of the current service into cdsSubGrupo.
  void LeSubGrupos();

  TColumn* ColunaTipo() const;       // the type column of dbgSubGrupo, found by field name
  TColumn* ColunaParametro() const;  // the parameter column, likewise
  // The parameter cell's rules apply: typing and erasing are blocked for codes "1" and "3".
  bool CelulaBloqueada() const;
  // F9 opens the variable proportion: on the parameter cell while it shows the ellipsis.
  bool ParametroAbreProporcao() const;
  // Ellipsis on the parameter column exactly when the current row's code is "3".
  void RegraBotao();
  // The five type texts in code order, appended to the type column's pick list.
  void PreenchePickListTipo();
};

// The screen while it exists; not cleared on close: go by Cli_Mac03000::boStCriado.
extern TfrmManCheckListAb* frmManCheckListAb;

namespace Cli_Mac03000 {
// True exactly while an instance of the screen exists.
extern bool boStCriado;
}  // namespace Cli_Mac03000

// Opens MAC03000: creates it once, through the application object, or brings the existing
// instance forward; either way it is shown restored to its normal size.
void CriaManCeckListAb();

}  // namespace mac
