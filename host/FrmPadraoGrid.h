#pragma once
// The base of the host's list-maintenance screens: a command panel across the top, a page
// control whose first page holds the grid, a navigator panel at the bottom, the operation
// menu with the record commands, and the data source that all of them work on.
//
// A screen derives from it, makes its own components in its constructor (after this one has
// made the base's), and overrides the handlers below, calling the base's first:
//   class TfrmX : public TfrmPadraoGrid {
//     void FormCreate(TObject* Sender) override { TfrmPadraoGrid::FormCreate(Sender); ... }
//     void sbtVerificarClick(TObject* Sender) override { ... }
//   };
// Its own menu items go at the head of the operation menu: mnuOperacao->Insert(0, item).
#include "host/Messages.h"
#include "host/PrinterSetupDialog.h"
#include "platform/data/DataSource.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac {

class TfrmPadraoGrid : public TForm {
public:
  explicit TfrmPadraoGrid(TComponent* owner);

  // The record commands, in their order: 1 "Incluir" (insert a row), 2 "Alterar" (edit the
  // current row), 3 "Excluir" (delete it, asking msgPadrao's "Excl" first), 4 "Gravar"
  // (post), 5 "Cancelar" (cancel). Then the verify command "Verificar" (F5) and "Fechar".
  // Each is a menu item of mnuOperacao mirrored by a button of panMenu.
  static constexpr int kRecordCommands = 5;
  TMenuItem* RecordCommandItem(int n) const;    // 1-based
  TSpeedButton* RecordCommandButton(int n) const;
  // Gives every command button the enabled state of its menu item.
  void SyncCommandButtons();

  TLabel* lblCodTela;
  TPanel* panMenu;
  TSpeedButton* sbtIncluir;
  TSpeedButton* sbtAlterar;
  TSpeedButton* sbtExcluir;
  TSpeedButton* sbtGravar;
  TSpeedButton* sbtCancelar;
  TSpeedButton* sbtVerificar;
  TSpeedButton* sbtFechar;
  TPageControl* pgcPadrao;
  TTabSheet* tshPadrao;
  TPanel* panDbgPadrao;
  TScrollBox* scbFolhaDados;
  TDBGrid* dbgPadrao;
  TPanel* panNavigator;
  TDBText* dbtNome;
  TDBNavigator* dbnPadrao;
  TMainMenu* mnuMenu;
  TMenuItem* mnuOperacao;
  TMenuItem* mnuIncluir;
  TMenuItem* mnuAlterar;
  TMenuItem* mnuExcluir;
  TMenuItem* mnuGravar;
  TMenuItem* mnuCancelar;
  TMenuItem* mnuLinhaVerificar;
  TMenuItem* mnuVerificar;
  TMenuItem* mnuLinhaFechar;
  TMenuItem* mnuFechar;
  TDataSource* dtsPadrao;
  TMessages* msgPadrao;
  TPrinterSetupDialog* psdConfigurar;
  TPopupMenu* pmnNavegar;
  TMenuItem* mnuPrimeiro;
  TMenuItem* mnuAnterior;
  TMenuItem* mnuProximo;
  TMenuItem* mnuUltimo;

  // Handlers bound by the base; a screen's handler of the same name calls these first.
  virtual void FormCreate(TObject* Sender);
  // The close action is caFree: a closed screen is destroyed. A row left in edit or insert
  // is cancelled.
  virtual void FormClose(TObject* Sender, TCloseAction& Action);
  // Insert and Ctrl+Delete obey the record commands: Insert is dropped unless "Incluir" is
  // enabled; Ctrl+Delete runs "Excluir" (with its question) when it is enabled and is
  // dropped either way, so that the grid does not delete on its own.
  virtual void dbgPadraoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void dbgPadraoKeyPress(TObject* Sender, char32_t& Key);
  // Enables the commands by the state of dtsPadrao: "Incluir" in browse, "Alterar" and
  // "Excluir" in browse with a row, "Gravar" and "Cancelar" in edit or insert, "Verificar"
  // unless a row is being edited; then the buttons follow their items.
  virtual void dtsPadraoStateChange(TObject* Sender);
  // The verify command: re-reads what the screen shows. Each screen says how.
  virtual void sbtVerificarClick(TObject* Sender) = 0;

  // The commands' actions on dtsPadrao's data set.
  virtual void mnuIncluirClick(TObject* Sender);
  virtual void mnuAlterarClick(TObject* Sender);
  virtual void mnuExcluirClick(TObject* Sender);
  virtual void mnuGravarClick(TObject* Sender);
  virtual void mnuCancelarClick(TObject* Sender);
  virtual void mnuFecharClick(TObject* Sender);

private:
  TDataSet* WorkingDataSet() const;
  TMenuItem* AddItem(TMenuItem* parent, const char* name, const char* caption);
  TSpeedButton* AddButton(const char* name, const char* hint, int slot, TMenuItem* mirrors);
};

}  // namespace mac
