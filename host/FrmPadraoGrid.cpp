/*
 * Builds a maintenance form in which the menu items hold the state and actions of the commands,
 * and the buttons only mirror them. A click on a button goes to its item, and the item calls a
 * virtual handler that acts on the data set behind dtsPadrao. When that data set changes state,
 * dtsPadrao's event recomputes which items are enabled and copies the result to the buttons. The
 * handlers still check the data set themselves, so a command that arrives with nothing to act on
 * does nothing.
 */
#include "host/FrmPadraoGrid.h"

#include <array>

#include "host/CancelPendingEdits.h"
#include "host/NewComponent.h"

namespace mac {

namespace {
// Buttons sit at top 2 with height 28 - 4 = 24, which leaves 2 pixels free above and below them.
constexpr int kMenuHeight = 28;
constexpr int kNavigatorHeight = 27;
constexpr int kButtonWidth = 50;
constexpr int kCodeLabelWidth = 53;
}  // namespace

// Order matters here: the menu items must exist before the buttons, which read their captions and
// keep pointers to them. Events are bound through lambdas that make virtual calls, so a derived
// screen's override runs when the event fires, although this constructor finishes before the
// derived one starts.
TfrmPadraoGrid::TfrmPadraoGrid(TComponent* owner) : TForm(owner) {
  SetBounds(0, 0, 544, 388);

  panMenu = NewControl<TPanel>(this, "panMenu", this, alTop);
  panMenu->SetHeight(kMenuHeight);
  panNavigator = NewControl<TPanel>(this, "panNavigator", this, alBottom);
  panNavigator->SetHeight(kNavigatorHeight);

  pgcPadrao = NewControl<TPageControl>(this, "pgcPadrao", this, alClient);
  tshPadrao = NewComponent<TTabSheet>(this, "tshPadrao");
  tshPadrao->SetPageControl(pgcPadrao);
  pgcPadrao->SetActivePage(tshPadrao);
  panDbgPadrao = NewControl<TPanel>(this, "panDbgPadrao", tshPadrao, alClient);
  // The grid fills the scroll box, and the box lies 3 pixels inside the panel's edge (its
  // bevel and a border of 2), as the base screen is laid out.
  panDbgPadrao->SetBorderWidth(2);
  scbFolhaDados = NewControl<TScrollBox>(this, "scbFolhaDados", panDbgPadrao, alClient);
  scbFolhaDados->SetBorderStyle(bsNone);
  dbgPadrao = NewControl<TDBGrid>(this, "dbgPadrao", scbFolhaDados, alClient);

  dtsPadrao = NewComponent<TDataSource>(this, "dtsPadrao");
  dbgPadrao->SetDataSource(dtsPadrao);

  // Only the data source is set here; no field is chosen for the text.
  dbtNome = NewControl<TDBText>(this, "dbtNome", panNavigator);
  dbtNome->SetBounds(8, 6, 260, 17);
  dbtNome->SetDataSource(dtsPadrao);
  dbnPadrao = NewControl<TDBNavigator>(this, "dbnPadrao", panNavigator, alRight);
  dbnPadrao->SetWidth(240);
  dbnPadrao->SetDataSource(dtsPadrao);

  mnuMenu = NewComponent<TMainMenu>(this, "mnuMenu");
  SetMenu(mnuMenu);
  mnuOperacao = AddItem(&mnuMenu->Items(), "mnuOperacao", "&Operação");
  mnuIncluir = AddItem(mnuOperacao, "mnuIncluir", "&Incluir");
  mnuAlterar = AddItem(mnuOperacao, "mnuAlterar", "&Alterar");
  mnuExcluir = AddItem(mnuOperacao, "mnuExcluir", "&Excluir");
  mnuGravar = AddItem(mnuOperacao, "mnuGravar", "&Gravar");
  mnuCancelar = AddItem(mnuOperacao, "mnuCancelar", "&Cancelar");
  mnuLinhaVerificar = AddItem(mnuOperacao, "mnuLinhaVerificar", "-");
  mnuVerificar = AddItem(mnuOperacao, "mnuVerificar", "&Verificar");
  mnuVerificar->SetShortCut({VK_F5, {}});
  mnuLinhaFechar = AddItem(mnuOperacao, "mnuLinhaFechar", "-");
  mnuFechar = AddItem(mnuOperacao, "mnuFechar", "&Fechar");

  // The number is the button's place from the left, counted from 0.
  sbtIncluir = AddButton("sbtIncluir", "Incluir", 0, mnuIncluir);
  sbtAlterar = AddButton("sbtAlterar", "Alterar", 1, mnuAlterar);
  sbtExcluir = AddButton("sbtExcluir", "Excluir", 2, mnuExcluir);
  sbtGravar = AddButton("sbtGravar", "Gravar", 3, mnuGravar);
  sbtCancelar = AddButton("sbtCancelar", "Cancelar", 4, mnuCancelar);
  sbtVerificar = AddButton("sbtVerificar", "Verificar (F5)", 5, mnuVerificar);
  sbtFechar = AddButton("sbtFechar", "Fechar", 6, mnuFechar);

  lblCodTela = NewControl<TLabel>(this, "lblCodTela", panMenu);
  // With a fixed width the right edge stays at 471 + 53 = 524 whatever the text, clear of the last
  // button, which ends at 364.
  lblCodTela->SetAutoSize(false);
  lblCodTela->SetAlignment(taRightJustify);
  lblCodTela->SetBounds(528 - kCodeLabelWidth - 4, 7, kCodeLabelWidth, 13);

  msgPadrao = NewComponent<TMessages>(this, "msgPadrao");
  psdConfigurar = NewComponent<TPrinterSetupDialog>(this, "psdConfigurar");
  pmnNavegar = NewComponent<TPopupMenu>(this, "pmnNavegar");
  mnuPrimeiro = AddItem(&pmnNavegar->Items(), "mnuPrimeiro", "&Primeiro");
  mnuAnterior = AddItem(&pmnNavegar->Items(), "mnuAnterior", "&Anterior");
  mnuProximo = AddItem(&pmnNavegar->Items(), "mnuProximo", "Pró&ximo");
  mnuUltimo = AddItem(&pmnNavegar->Items(), "mnuUltimo", "Ú&ltimo");

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  dbgPadrao->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { dbgPadraoKeyDown(s, k, sh); };
  dbgPadrao->OnKeyPress = [this](TObject* s, char32_t& k) { dbgPadraoKeyPress(s, k); };
  // Gives empty text for a key that would do nothing, "exclui" when Ctrl+Delete would delete, and
  // nullopt for every other case, including Insert while mnuIncluir is usable. Keep it in step
  // with dbgPadraoKeyDown.
  dbgPadrao->OnDescribeKey = [this](const TKeyStroke& k) -> std::optional<std::string> {
    // As dbgPadraoKeyDown: the keys follow the operation menu's commands.
    if (k.Key == VK_INSERT && !k.Shift.Contains(ssCtrl) && !mnuIncluir->Usable()) return std::string();
    if (k.Key == VK_DELETE && k.Shift.Contains(ssCtrl)) return mnuExcluir->Usable() ? "exclui" : "";
    return std::nullopt;
  };
  dtsPadrao->OnStateChange = [this](TObject* s) { dtsPadraoStateChange(s); };
  mnuIncluir->OnClick = [this](TObject* s) { mnuIncluirClick(s); };
  mnuAlterar->OnClick = [this](TObject* s) { mnuAlterarClick(s); };
  mnuExcluir->OnClick = [this](TObject* s) { mnuExcluirClick(s); };
  mnuGravar->OnClick = [this](TObject* s) { mnuGravarClick(s); };
  mnuCancelar->OnClick = [this](TObject* s) { mnuCancelarClick(s); };
  mnuVerificar->OnClick = [this](TObject* s) { sbtVerificarClick(s); };
  mnuFechar->OnClick = [this](TObject* s) { mnuFecharClick(s); };
  // Makes a click handler from a data set method. The data set is looked up at each click, not
  // now, so one attached or replaced later is the one moved; without an open one the click does
  // nothing.
  auto move = [this](void (TDataSet::*step)()) {
    return [this, step](TObject*) {
      if (TDataSet* ds = WorkingDataSet()) (ds->*step)();
    };
  };
  mnuPrimeiro->OnClick = move(&TDataSet::First);
  mnuAnterior->OnClick = move(&TDataSet::Prior);
  mnuProximo->OnClick = move(&TDataSet::Next);
  mnuUltimo->OnClick = move(&TDataSet::Last);
}

// Appends at the end, so the order of the calls is the order in the menu.
TMenuItem* TfrmPadraoGrid::AddItem(TMenuItem* parent, const char* name, const char* caption) {
  auto* item = NewComponent<TMenuItem>(this, name);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

// The caption is taken from the item once, without its hot key mark ("&Incluir" gives "Incluir");
// a later change of the item's caption does not reach the button.
TSpeedButton* TfrmPadraoGrid::AddButton(const char* name, const char* hint, int slot,
                                        TMenuItem* mirrors) {
  auto* button = NewControl<TSpeedButton>(this, name, panMenu);
  // Each slot is 52 pixels wide, button plus gap: slot 0 starts at 2, slot 6 at 2 + 6 * 52 = 314.
  button->SetBounds(2 + slot * (kButtonWidth + 2), 2, kButtonWidth, kMenuHeight - 4);
  button->SetFlat(true);
  button->SetCaption(StripHotKey(mirrors->Caption()));
  button->SetHint(hint);
  button->SetShowHint(true);
  button->OnClick = [mirrors](TObject*) { mirrors->Click(); };
  return button;
}

// n = 3 gives items[2], mnuExcluir; 0 or 6 gives null. The order must match RecordCommandButton,
// since SyncCommandButtons pairs the two by number.
TMenuItem* TfrmPadraoGrid::RecordCommandItem(int n) const {
  const std::array<TMenuItem*, kRecordCommands> items{mnuIncluir, mnuAlterar, mnuExcluir,
                                                      mnuGravar, mnuCancelar};
  return n >= 1 && n <= kRecordCommands ? items[static_cast<std::size_t>(n - 1)] : nullptr;
}

TSpeedButton* TfrmPadraoGrid::RecordCommandButton(int n) const {
  const std::array<TSpeedButton*, kRecordCommands> buttons{sbtIncluir, sbtAlterar, sbtExcluir,
                                                           sbtGravar, sbtCancelar};
  return n >= 1 && n <= kRecordCommands ? buttons[static_cast<std::size_t>(n - 1)] : nullptr;
}

void TfrmPadraoGrid::SyncCommandButtons() {
  // No null check is needed, as n stays within 1 to kRecordCommands. Code that enables or disables
  // an item on its own must call this method again for the button to follow.
  for (int n = 1; n <= kRecordCommands; ++n) RecordCommandButton(n)->SetEnabled(RecordCommandItem(n)->Enabled());
  sbtVerificar->SetEnabled(mnuVerificar->Enabled());
  sbtFechar->SetEnabled(mnuFechar->Enabled());
}

// Null both for no data set and for a closed one, so callers need a single test.
TDataSet* TfrmPadraoGrid::WorkingDataSet() const {
  TDataSet* ds = dtsPadrao->DataSet();
  return ds && ds->Active() ? ds : nullptr;
}

// The commands start as the data source stands; no state change has happened yet.
void TfrmPadraoGrid::FormCreate(TObject*) { TfrmPadraoGrid::dtsPadraoStateChange(dtsPadrao); }

// A derived screen that calls this first can still replace Action afterwards.
void TfrmPadraoGrid::FormClose(TObject*, TCloseAction& Action) {
  CancelPendingEdits(*this);
  Action = caFree;
}

void TfrmPadraoGrid::dbgPadraoKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_INSERT && !Shift.Contains(ssCtrl)) {
    // A zeroed key is consumed. While the item is usable the key passes on to the grid unchanged,
    // and Ctrl+Insert matches neither branch.
    if (!mnuIncluir->Usable()) Key = 0;
  } else if (Key == VK_DELETE && Shift.Contains(ssCtrl)) {
    // Cleared before the click, so the key stays consumed even if the delete raises.
    Key = 0;
    mnuExcluir->Click();
  }
}

// Does nothing itself; it is bound to the grid so that a screen can override it.
void TfrmPadraoGrid::dbgPadraoKeyPress(TObject*, char32_t&) {}

// An open but empty data set in browse enables mnuIncluir and mnuVerificar but not mnuAlterar or
// mnuExcluir. mnuFechar is left alone in every state.
void TfrmPadraoGrid::dtsPadraoStateChange(TObject*) {
  const TDataSetState state = dtsPadrao->State();
  const TDataSet* ds = dtsPadrao->DataSet();
  const bool browsing = state == dsBrowse;
  const bool editing = state == dsEdit || state == dsInsert;
  // True only as of this call, which is why mnuAlterarClick and mnuExcluirClick test for rows
  // again.
  const bool hasRows = browsing && ds && !ds->IsEmpty();
  mnuIncluir->SetEnabled(browsing);
  mnuAlterar->SetEnabled(hasRows);
  mnuExcluir->SetEnabled(hasRows);
  mnuGravar->SetEnabled(editing);
  mnuCancelar->SetEnabled(editing);
  // Also enabled while the data set is closed, unlike the record commands.
  mnuVerificar->SetEnabled(!editing);
  // Must come last, because it copies the states just set.
  SyncCommandButtons();
}

void TfrmPadraoGrid::mnuIncluirClick(TObject*) {
  if (TDataSet* ds = WorkingDataSet()) ds->Insert();
}

void TfrmPadraoGrid::mnuAlterarClick(TObject*) {
  if (TDataSet* ds = WorkingDataSet(); ds && !ds->IsEmpty()) ds->Edit();
}

void TfrmPadraoGrid::mnuExcluirClick(TObject*) {
  TDataSet* ds = WorkingDataSet();
  // Tested before the question, so the user is not asked about a row that does not exist.
  if (!ds || ds->IsEmpty()) return;
  // Any answer other than yes keeps the row.
  if (msgPadrao->ShowMsg("Excl", mtConfirmation, mbYesNo, 0) == mrYes) ds->Delete();
}

void TfrmPadraoGrid::mnuGravarClick(TObject*) {
  // The state test makes a call outside edit or insert harmless, for example from a derived
  // screen.
  if (TDataSet* ds = WorkingDataSet(); ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
}

void TfrmPadraoGrid::mnuCancelarClick(TObject*) {
  if (TDataSet* ds = WorkingDataSet(); ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
}

// Closing runs FormClose through OnClose, so a pending edit is cancelled here too.
void TfrmPadraoGrid::mnuFecharClick(TObject*) { Close(); }

}  // namespace mac
