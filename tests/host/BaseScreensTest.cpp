/*
 * Tests the grid screen and the dialog screen through small classes derived from them, as real
 * screens are. TfrmLista puts a client data set behind the grid screen's data source, and the
 * state of that set decides which record commands are enabled and what buttons, menu items and
 * keys do. TfrmDialogo covers the components of the dialog base and its release on closing.
 * Application() creates the forms and delivers the clicks and keys, while ScopedDialogs answers
 * questions from a queue and records them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/FrmPadraoGrid.h"
#include "host/FrmRotiGeral.h"
#include "host/NewComponent.h"
#include "platform/data/ClientDataSet.h"
#include "tests/host/ScopedDialogs.h"

namespace mac {
namespace {

// Builds a packet with the single column CODIGO and one row for each code. An empty list still
// opens the data set, which differs from a closed one: Incluir is then enabled.
DataPacket Codes(std::vector<std::string> codes) {
  DataPacket p;
  p.Fields = {{"CODIGO", FieldType::String, 4}};
  for (auto& c : codes) p.Rows.push_back({Variant(c)});
  return p;
}

// A screen of the kind the module derives: its own data set on dtsPadrao, its own menu
// items at the head of the operation menu, its verify command.
class TfrmLista : public TfrmPadraoGrid {
public:
  explicit TfrmLista(TComponent* owner) : TfrmPadraoGrid(owner) {
    cdsLista = NewComponent<TClientDataSet>(this, "cdsLista");
    auto* code = NewComponent<TStringField>(this, "cdsListaCODIGO");
    code->SetFieldName("CODIGO");
    code->SetSize(4);
    code->SetDataSet(cdsLista);
    // The link the base screen works through: from here on its record commands follow the state of
    // cdsLista.
    dtsPadrao->SetDataSet(cdsLista);
    mnuPrimeiraPagina = NewComponent<TMenuItem>(this, "mnuPrimeiraPagina");
    mnuPrimeiraPagina->SetCaption("Serviço");
    // Position 0 puts the item ahead of Incluir, the first of the base screen's own.
    mnuOperacao->Insert(0, mnuPrimeiraPagina);
    // The part before the bar is the key of the catalogue entry, the rest the question shown
    // before a row is deleted.
    msgPadrao->Items().Assign({"Excl|Confirma exclusão?"});
  }
  ~TfrmLista() override { ++destroyed; }

  // The base handler runs first, as a derived screen would have it. The count shows that creating
  // the form calls this once.
  void FormCreate(TObject* Sender) override {
    TfrmPadraoGrid::FormCreate(Sender);
    ++created;
  }
  void FormClose(TObject* Sender, TCloseAction& Action) override {
    TfrmPadraoGrid::FormClose(Sender, Action);
    closeAction = Action;
  }
  // Counts the calls, whether they come from the button, the menu item or F5.
  void sbtVerificarClick(TObject*) override { ++verified; }

  TClientDataSet* cdsLista;
  TMenuItem* mnuPrimeiraPagina;
  int created = 0;
  int verified = 0;
  TCloseAction closeAction = caNone;
  // Static because it is read after the form has been destroyed; the fixture sets it back to zero
  // for each test.
  static inline int destroyed = 0;
};

class PadraoGridTest : public ::testing::Test {
protected:
  PadraoGridTest() {
    TfrmLista::destroyed = 0;
    Application().CreateForm(form);
    form->Show();
  }
  // Frees the form if it is still there; one that was closed has already left the application's
  // list.
  ~PadraoGridTest() override { Application().FreeForms(); }

  // Enabled state of the five record commands (menu items), each checked against its button.
  std::vector<bool> Commands() const {
    std::vector<bool> states;
    // The commands are numbered from 1, in the order Incluir, Alterar, Excluir, Gravar, Cancelar.
    for (int n = 1; n <= TfrmPadraoGrid::kRecordCommands; ++n) {
      EXPECT_EQ(form->RecordCommandButton(n)->Enabled(), form->RecordCommandItem(n)->Enabled())
          << "button " << n;
      states.push_back(form->RecordCommandItem(n)->Enabled());
    }
    return states;
  }

  ScopedDialogs dialogs;
  TfrmLista* form = nullptr;
};

TEST_F(PadraoGridTest, HasEveryComponentOfTheBaseScreen) {
  for (const char* name :
       {"lblCodTela", "panMenu", "pgcPadrao", "tshPadrao", "panDbgPadrao", "scbFolhaDados",
        "dbgPadrao", "panNavigator", "dbtNome", "dbnPadrao", "mnuMenu", "mnuOperacao",
        "dtsPadrao", "msgPadrao", "psdConfigurar", "pmnNavegar", "sbtVerificar"})
    EXPECT_NE(form->FindComponent(name), nullptr) << name;
  // The nesting matters as well as the presence: the grid sits in the scroll box, and that in its
  // panel.
  EXPECT_EQ(form->tshPadrao->PageControl(), form->pgcPadrao);
  EXPECT_EQ(form->dbgPadrao->Parent(), form->scbFolhaDados);
  EXPECT_EQ(form->scbFolhaDados->Parent(), form->panDbgPadrao);
  EXPECT_EQ(form->dbtNome->Parent(), form->panNavigator);
  EXPECT_EQ(form->lblCodTela->Width(), 53);
  EXPECT_EQ(form->Menu(), form->mnuMenu);
  EXPECT_EQ(form->created, 1);
}

TEST_F(PadraoGridTest, TheScreensItemsStandAtTheHeadOfTheOperationMenu) {
  ASSERT_GE(form->mnuOperacao->Count(), 2);
  EXPECT_EQ(form->mnuOperacao->Items(0), form->mnuPrimeiraPagina);
  // The base items move down by one but keep their own numbers, so command 1 is found by number
  // and not by menu position.
  EXPECT_EQ(form->mnuOperacao->Items(1), form->RecordCommandItem(1));
  EXPECT_EQ(form->RecordCommandItem(1)->Caption(), "&Incluir");
  EXPECT_EQ(form->RecordCommandItem(2)->Caption(), "&Alterar");
  EXPECT_EQ(form->RecordCommandItem(3)->Caption(), "&Excluir");
}

TEST_F(PadraoGridTest, RecordCommandsFollowTheStateOfTheDataSource) {
  using V = std::vector<bool>;
  // Incluir, Alterar, Excluir, Gravar, Cancelar
  EXPECT_EQ(Commands(), (V{false, false, false, false, false}));  // closed
  form->cdsLista->SetData(Codes({}));
  EXPECT_EQ(Commands(), (V{true, false, false, false, false}));  // browse, no row
  form->cdsLista->SetData(Codes({"0001", "0002"}));
  EXPECT_EQ(Commands(), (V{true, true, true, false, false}));    // browse with rows
  EXPECT_TRUE(form->mnuVerificar->Enabled());
  form->cdsLista->Edit();
  EXPECT_EQ(Commands(), (V{false, false, false, true, true}));   // edit
  // Verifying is blocked during an edit, on the menu item and on the button alike.
  EXPECT_FALSE(form->mnuVerificar->Enabled());
  EXPECT_FALSE(form->sbtVerificar->Enabled());
  form->cdsLista->Cancel();
  form->cdsLista->Insert();
  EXPECT_EQ(Commands(), (V{false, false, false, true, true}));   // insert
  form->cdsLista->Cancel();
  // Cancelling the insert leads back to browse with the two loaded rows.
  EXPECT_EQ(Commands(), (V{true, true, true, false, false}));
}

TEST_F(PadraoGridTest, TheCommandsActOnTheDataSourcesDataSet) {
  form->cdsLista->SetData(Codes({"0001", "0002"}));
  // Buttons and menu items take turns here, so both ways of giving a command reach the data set.
  Application().ClickControl(form->sbtAlterar);
  EXPECT_EQ(form->cdsLista->State(), dsEdit);
  Application().ClickControl(form->sbtCancelar);
  EXPECT_EQ(form->cdsLista->State(), dsBrowse);
  Application().ClickMenuItem(form->mnuIncluir);
  EXPECT_EQ(form->cdsLista->State(), dsInsert);
  form->cdsLista->FieldByName("CODIGO")->SetAsString("0003");
  Application().ClickMenuItem(form->mnuGravar);
  EXPECT_EQ(form->cdsLista->State(), dsBrowse);
  // Gravar posts the inserted row, so two loaded rows become three.
  EXPECT_EQ(form->cdsLista->RecordCount(), 3);
}

TEST_F(PadraoGridTest, DeletingAsksTheCataloguesQuestion) {
  form->cdsLista->SetData(Codes({"0001", "0002"}));
  // The answer has to be queued before the click, because the question is asked while the click is
  // handled.
  dialogs->QueueAnswer(mrNo);
  Application().ClickControl(form->sbtExcluir);
  // The answer No must leave both rows in place.
  EXPECT_EQ(form->cdsLista->RecordCount(), 2);
  dialogs->QueueAnswer(mrYes);
  Application().ClickMenuItem(form->mnuExcluir);
  EXPECT_EQ(form->cdsLista->RecordCount(), 1);
  ASSERT_EQ(dialogs->Messages().size(), 2u);
  EXPECT_EQ(dialogs->Messages()[0].Text, "Confirma exclusão?");
  EXPECT_EQ(dialogs->Messages()[0].Type, mtConfirmation);
}

TEST_F(PadraoGridTest, TheVerifyCommandCallsTheScreensHandler) {
  form->cdsLista->SetData(Codes({"0001"}));
  Application().ClickControl(form->sbtVerificar);
  Application().ClickMenuItem(form->mnuVerificar);
  EXPECT_EQ(form->verified, 2);
  // The key goes to the focused control, so the grid gets the focus before F5 is sent.
  form->dbgPadrao->SetFocus();
  Application().SendKey(VK_F5);
  EXPECT_EQ(form->verified, 3);
  form->cdsLista->Edit();  // not while a row is being edited
  // Neither the click nor F5 may reach the handler now, so the count stays at three.
  Application().ClickControl(form->sbtVerificar);
  Application().SendKey(VK_F5);
  EXPECT_EQ(form->verified, 3);
}

TEST_F(PadraoGridTest, GridKeysObeyTheRecordCommands) {
  form->cdsLista->SetData(Codes({"0001", "0002"}));
  // The handler takes the key by reference. Zero afterwards means it was swallowed; an unchanged
  // value leaves it for the grid to act on.
  Word key = VK_INSERT;
  form->RecordCommandItem(1)->SetEnabled(false);  // as a screen disables its first command
  form->dbgPadrao->OnKeyDown(form->dbgPadrao, key, {});
  EXPECT_EQ(key, 0);
  form->RecordCommandItem(1)->SetEnabled(true);
  key = VK_INSERT;
  form->dbgPadrao->OnKeyDown(form->dbgPadrao, key, {});
  EXPECT_EQ(key, VK_INSERT);

  dialogs->QueueAnswer(mrYes);
  key = VK_DELETE;
  // Ctrl+Delete is carried out by the screen: it asks the question, deletes the row and swallows
  // the key.
  form->dbgPadrao->OnKeyDown(form->dbgPadrao, key, {ssCtrl});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(form->cdsLista->RecordCount(), 1);
  // With the command disabled the key is still swallowed, but nothing is asked or deleted, so the
  // message count stays at one.
  form->RecordCommandItem(3)->SetEnabled(false);
  key = VK_DELETE;
  form->dbgPadrao->OnKeyDown(form->dbgPadrao, key, {ssCtrl});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(form->cdsLista->RecordCount(), 1);
  EXPECT_EQ(dialogs->Messages().size(), 1u);
  key = VK_DELETE;  // a plain Delete is the grid's own
  form->dbgPadrao->OnKeyDown(form->dbgPadrao, key, {});
  EXPECT_EQ(key, VK_DELETE);
}

TEST_F(PadraoGridTest, ClosingFreesTheScreenAndDropsAnOpenEdit) {
  form->cdsLista->SetData(Codes({"0001"}));
  form->cdsLista->Edit();
  form->cdsLista->FieldByName("CODIGO")->SetAsString("9999");
  TClientDataSet* cds = form->cdsLista;
  bool cancelled = false;
  // Reading 0001 at this moment shows that the typed 9999 was discarded and not posted. The result
  // goes to a local variable because the form is gone when it is checked.
  cds->AfterCancel = [&](TDataSet* ds) { cancelled = ds->FieldByName("CODIGO")->AsString() == "0001"; };
  // Run as an application event, at whose end the closed form has been destroyed.
  Application().RunEvent([&] { form->Close(); });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(TfrmLista::destroyed, 1);
  for (TForm* f : Application().Forms()) EXPECT_NE(f, static_cast<TForm*>(form));
}

// A minimal dialog whose data set is filled only in FormCreate, so a loaded row proves that the
// override was called.
class TfrmDialogo : public TfrmRotiGeral {
public:
  explicit TfrmDialogo(TComponent* owner) : TfrmRotiGeral(owner) {
    cdsFaixas = NewComponent<TClientDataSet>(this, "cdsFaixas");
    auto* code = NewComponent<TStringField>(this, "cdsFaixasCODIGO");
    code->SetFieldName("CODIGO");
    code->SetSize(4);
    code->SetDataSet(cdsFaixas);
  }
  ~TfrmDialogo() override { ++destroyed; }
  void FormCreate(TObject* Sender) override {
    TfrmRotiGeral::FormCreate(Sender);
    cdsFaixas->SetData(Codes({"0001"}));
  }
  TClientDataSet* cdsFaixas;
  static inline int destroyed = 0;
};

TEST(RotiGeralTest, HasItsComponentsAndIsFreedWhenClosed) {
  ScopedDialogs dialogs;
  TfrmDialogo::destroyed = 0;
  TfrmDialogo* dialog = nullptr;
  Application().CreateForm(dialog);
  for (const char* name : {"lblCodTela", "grbDadosRel", "panMenu", "panHelp", "panBotoes",
                           "sbtConfirma", "msgPadrao"})
    EXPECT_NE(dialog->FindComponent(name), nullptr) << name;
  EXPECT_EQ(dialog->panHelp->Parent(), dialog->panMenu);
  EXPECT_EQ(dialog->panBotoes->Parent(), dialog->panMenu);
  EXPECT_EQ(dialog->sbtConfirma->Parent(), dialog->panBotoes);
  EXPECT_EQ(dialog->ClientWidth(), 396);
  EXPECT_EQ(dialog->cdsFaixas->RecordCount(), 1);  // the dialog's FormCreate ran

  dialog->Show();
  // An insert left open must not keep the dialog from closing and being freed.
  dialog->cdsFaixas->Insert();
  Application().ClickControl(dialog->sbtFechar);
  EXPECT_EQ(TfrmDialogo::destroyed, 1);
  Application().FreeForms();
}

}  // namespace
}  // namespace mac
