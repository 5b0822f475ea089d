/*
 * Sends key strokes through HostInput into a headless application and checks who ends up with
 * them: the menu bar, the key list, a lookup or tool button, the navigator, an open box or the
 * active screen. The screens' handlers append what reached them to an events list, so comparing
 * the whole list shows what ran and also that nothing else did. The later tests cover closing: one
 * window at a time, leaving the host altogether, and both under a modal form. The fixture opens a
 * main window and then a screen, and that order makes the screen the active form when a test
 * starts.
 */
#include "hostapp/HostInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/BtnPesquisa.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp {
namespace {

// A main window and, above it, screens with an edit served by a lookup button and a row of
// tool buttons, as the module's screens have them.
class TMainForm : public TForm {
public:
  explicit TMainForm(TComponent* owner) : TForm(owner) { SetName("frmMain"); }
};

class TScreenForm : public TForm {
public:
  explicit TScreenForm(TComponent* owner) : TForm(owner) {
    SetBounds(0, 0, 400, 300);
    edtCia = Place<TEdit>("edtCia", 40);
    edtCia->SetTabStop(true);
    edtOutro = Place<TEdit>("edtOutro", 70);
    edtOutro->SetTabStop(true);
    btpCia = Place<TBtnPesquisa>("btpCia", 40);
    // This link is what F2 follows: with the focus in edtCia it presses btpCia, while edtOutro has
    // no lookup, so F2 there stays an ordinary key.
    btpCia->SetAssociate(edtCia);
    btpCia->OnClick = [this](TObject*) { events.push_back("lookup"); };
    sbtGrava = Place<TSpeedButton>("sbtGrava", 8);
    sbtGrava->SetCaption("&Gravar");
    sbtGrava->OnClick = [this](TObject*) { events.push_back("gravar"); };
    sbtVerifica = Place<TSpeedButton>("sbtVerifica", 8);
    sbtVerifica->SetHint("Verificar");  // no caption: the hint names it
    sbtVerifica->OnClick = [this](TObject*) { events.push_back("verificar"); };
    // With key preview on, the form logs a key that is passed on to it, by its decimal code: F2
    // becomes "key 113" and X "key 88". A key the host uses itself leaves no such entry.
    OnKeyDown = [this](TObject*, Word& key, TShiftState) { events.push_back("key " + std::to_string(key)); };
    SetKeyPreview(true);
    // mayClose is read when the question is asked, so a test can refuse one attempt to close and
    // allow the next on the same screen.
    OnCloseQuery = [this](TObject*, bool& canClose) {
      events.push_back("close?");
      canClose = mayClose;
    };
  }

  // Creates a control owned by this form, so nothing here deletes it, and also parents it to the
  // form so that it is shown there.
  template <typename T>
  T* Place(const char* name, int top) {
    T* c = new T(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(8, top, 100, 21);
    return c;
  }

  TEdit* edtCia;
  TEdit* edtOutro;
  TBtnPesquisa* btpCia;
  TSpeedButton* sbtGrava;
  TSpeedButton* sbtVerifica;
  bool mayClose = true;
  std::vector<std::string> events;
};

class HostInputTest : public ::testing::Test {
protected:
  // The dialog service is installed before the forms exist, and the screen is shown after the main
  // window so that it is the active form.
  void SetUp() override {
    SetDialogService(&dialogs_);
    Application().CreateForm(main_);
    Application().SetMainForm(main_);
    main_->Show();
    screen_ = OpenScreen();
  }
  void TearDown() override {
    // The forms go first, while the dialog service is still installed. The service is then cleared
    // because it points to a member of this fixture, which is about to be destroyed.
    Application().FreeForms();
    SetDialogService(nullptr);
  }

  // The screen returned is the newest and active one. The application keeps it, and TearDown frees
  // it together with the others.
  TScreenForm* OpenScreen() {
    TScreenForm* screen = nullptr;
    Application().CreateForm(screen);
    screen->Show();
    return screen;
  }

  THeadlessDialogs dialogs_;
  TMainForm* main_ = nullptr;
  TScreenForm* screen_ = nullptr;
};

TEST_F(HostInputTest, HostKeysActOnTheActiveScreenAndOtherKeysReachIt) {
  HostInput input;
  const struct {
    const char* Label;
    TKeyStroke Stroke;
    TWinControl* Focus;
    std::vector<std::string> Events;
  } cases[] = {
      {"F2 in the served edit presses its lookup", {VK_F2, {}}, screen_->edtCia, {"lookup"}},
      {"F2 elsewhere is the screen's own key", {VK_F2, {}}, screen_->edtOutro, {"key 113"}},
      {"Alt+letter presses the tool button by its caption", {'G', {ssAlt}}, screen_->edtOutro, {"gravar"}},
      {"Alt+letter finds a button by its hint", {'V', {ssAlt}}, screen_->edtOutro, {"verificar"}},
      {"Alt+letter of no button is the screen's own key", {'X', {ssAlt}}, screen_->edtOutro, {"key 88"}},
      {"F1 without a key list goes to the screen", {VK_F1, {}}, screen_->edtOutro, {"key 112"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // The cases share one screen, so entries of the case before would otherwise be compared again.
    screen_->events.clear();
    ASSERT_TRUE(Application().UserFocus(c.Focus));
    input.Key(c.Stroke);
    EXPECT_EQ(screen_->events, c.Events);
  }
}

TEST_F(HostInputTest, ADisabledButtonTakesItsLetterAndDoesNothing) {
  HostInput input;
  // The letter counts as taken although the button cannot be pressed: the list stays empty,
  // without even a "key 71" for G.
  screen_->sbtGrava->SetEnabled(false);
  EXPECT_FALSE(Application().AcceptsUserInput(screen_->sbtGrava));
  input.Key({'G', {ssAlt}});
  EXPECT_TRUE(screen_->events.empty());
  screen_->btpCia->SetEnabled(false);  // F2 then reaches the edit as any key
  ASSERT_TRUE(Application().UserFocus(screen_->edtCia));
  input.Key({VK_F2, {}});
  EXPECT_EQ(screen_->events, std::vector<std::string>{"key 113"});
}

// The main window's menu bar: "&Geral" with the item "&Abrir".
TMenuItem* GiveMenu(TForm& form, std::vector<std::string>& events) {
  auto* menu = new TMainMenu(&form);
  auto* geral = new TMenuItem(&form);
  geral->SetCaption("&Geral");
  menu->Items().Add(geral);
  auto* abrir = new TMenuItem(&form);
  abrir->SetCaption("&Abrir");
  // The handler holds a reference to the caller's vector, which must therefore live as long as the
  // item can be clicked.
  abrir->OnClick = [&events](TObject*) { events.push_back("abrir"); };
  geral->Add(abrir);
  form.SetMenu(menu);
  return geral;
}

TEST_F(HostInputTest, TheMenuBarAndTheKeyListComeFirstAndAnOpenMenuTakesEveryKeyButF1) {
  std::vector<std::string> menuEvents;
  GiveMenu(*main_, menuEvents);
  int listed = 0;
  // The callback answers F1, and the flag lets the menu bar have its keys. With neither, as in the
  // next test, F1, F10 and Alt+G go past both.
  HostInput input(FrontEndKeys{[&] { ++listed; }, true});
  // Loads the bar from the main window's menu, even though the screen is the active form. Without
  // this step F10 would have no menu to open.
  input.Menu().FollowApplication();
  ASSERT_EQ(input.Menu().Menus().size(), 1u);

  input.Key({VK_F1, {}});
  EXPECT_EQ(listed, 1);
  input.Key({VK_F10, {}});
  EXPECT_TRUE(input.Menu().IsOpen());
  input.Input(KeyInput(VK_F1));  // lists the keys over the open menu
  EXPECT_EQ(listed, 2);
  EXPECT_TRUE(input.Menu().IsOpen());
  input.Input(CharInput(U'a'));  // the item's letter runs it
  EXPECT_EQ(menuEvents, std::vector<std::string>{"abrir"});
  EXPECT_FALSE(input.Menu().IsOpen());

  input.Input(KeyInput('G', {ssAlt}));  // a menu with that hot key wins over the tool button
  EXPECT_TRUE(input.Menu().IsOpen());
  input.Input(KeyInput('V', {ssAlt}));  // an open menu takes Alt+letters too: no such menu
  input.Input(KeyInput(VK_ESCAPE));
  EXPECT_FALSE(input.Menu().IsOpen());
  input.Input(KeyInput('V', {ssAlt}));
  // Alt+V was sent twice but is logged once: the first went to the open menu, the second, after
  // Escape, to the tool button. F1, F10 and Alt+G left no entry at all.
  EXPECT_EQ(screen_->events, std::vector<std::string>{"verificar"});
}

TEST_F(HostInputTest, WithoutAMenuBarOrKeyListTheirKeysGoToTheScreen) {
  std::vector<std::string> menuEvents;
  GiveMenu(*main_, menuEvents);
  // The bar knows the menu here too. It is the default construction that keeps F10 and Alt+G from
  // opening it, so Alt+G falls through to the Gravar button.
  HostInput input;
  input.Menu().FollowApplication();
  ASSERT_TRUE(Application().UserFocus(screen_->edtOutro));
  input.Input(KeyInput(VK_F10));
  input.Input(KeyInput('G', {ssAlt}));
  input.Input(KeyInput(VK_F1));
  EXPECT_FALSE(input.Menu().IsOpen());
  EXPECT_EQ(screen_->events, (std::vector<std::string>{"key 121", "gravar", "key 112"}));
}

TEST_F(HostInputTest, InABoxF1ListsTheKeysOnceAndEveryOtherKeyGoesToTheBox) {
  int listed = 0;
  // Starts as mrNone rather than empty, so that finding it empty afterwards proves the nested call
  // took place.
  std::optional<TModalResult> inner = mrNone;
  // The callback is handed over while input is still being constructed, so it reaches the object
  // through this pointer, set right afterwards.
  HostInput* self = nullptr;
  HostInput input(FrontEndKeys{[&] {
    ++listed;
    // The key list is a box itself: F1 there is its own key, not a second list.
    MessageBoxState list("Teclas", mtInformation, {mbOK});
    inner = self->BoxInput(list, KeyInput(VK_F1));
  }});
  self = &input;
  MessageBoxState box("Confirma?", mtConfirmation, mbYesNo);
  // An empty result means the box stays open. The count of 1 below shows that F1 inside the list
  // did not call the callback again.
  EXPECT_EQ(input.BoxInput(box, KeyInput(VK_F1)), std::nullopt);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(inner, std::nullopt);
  EXPECT_EQ(input.BoxInput(box, KeyInput(VK_RIGHT)), std::nullopt);
  EXPECT_EQ(input.BoxInput(box, KeyInput(VK_RETURN)), mrNo);

  PickListState pick("Vôo", {"Vôo"}, {{"4510"}, {"4512"}});
  EXPECT_EQ(input.BoxInput(pick, KeyInput(VK_F1)), PickListState::Outcome::Open);
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(input.BoxInput(pick, KeyInput(VK_DOWN)), PickListState::Outcome::Open);
  EXPECT_EQ(input.BoxInput(pick, KeyInput(VK_RETURN)), PickListState::Outcome::Picked);
  // The highlight counts from 0: Down moved it from 4510 to 4512, which is index 1. The F1 before
  // it did not move it.
  EXPECT_EQ(pick.Highlight(), 1);

  HostInput withoutList;  // the script driver's: F1 is the box's own key
  MessageBoxState notice("Gravado.", mtInformation, {mbOK});
  EXPECT_EQ(withoutList.BoxInput(notice, KeyInput(VK_F1)), std::nullopt);
  // Escape answers mrOk here, as OK is the one button this box offers.
  EXPECT_EQ(withoutList.BoxInput(notice, KeyInput(VK_ESCAPE)), mrOk);
}

// Every key the host acts on is in the key list every front end shows.
TEST(KeyList, NamesEveryHostKey) {
  const std::string text = KeyListText("Onde o terminal não as envia:");
  for (const char* key : {"F2", "F10", "Alt+letra", "Ctrl+W", "Ctrl+Q", "Alt+PgUp", "Alt+PgDn", "Alt+Home", "Alt+End",
                          "Ctrl+Tab", "Ctrl+Delete", "Tab / Shift+Tab"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  // The length is in bytes, not characters: the line has 41 characters, and the ó takes two bytes
  // in UTF-8, which makes 42.
  EXPECT_EQ(text.substr(0, 42), "Tab / Shift+Tab: próximo / campo anterior");
  // The text passed in closes the list, straight after the Ctrl+Q line.
  EXPECT_TRUE(text.ends_with("Ctrl+Q: sai\nOnde o terminal não as envia:")) << text;
  EXPECT_NE(text.find("F5: verificar   F9 ou Ctrl+Enter: proporção variável\n"), std::string::npos);
}

TEST_F(HostInputTest, CtrlWClosesTheActiveScreenAndOnTheMainWindowLeavesTheHost) {
  HostInput input;
  TScreenForm* second = OpenScreen();
  // The same stroke is sent four times and acts on the form active at that moment: second closes,
  // screen_ refuses, screen_ closes, and with no screen left the main window ends the application.
  input.Key({kCloseWindowKey, {ssCtrl}});
  EXPECT_FALSE(second->Visible());
  EXPECT_TRUE(screen_->Visible());
  screen_->mayClose = false;  // its close question keeps it open
  input.Key({kCloseWindowKey, {ssCtrl}});
  EXPECT_TRUE(screen_->Visible());
  screen_->mayClose = true;
  input.Key({kCloseWindowKey, {ssCtrl}});
  EXPECT_FALSE(screen_->Visible());
  EXPECT_FALSE(Application().Terminated());
  input.Key({kCloseWindowKey, {ssCtrl}});
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(HostInputTest, LeavingAsksEveryScreenNewestFirstAndStaysWhenOneStaysOpen) {
  TScreenForm* second = OpenScreen();
  std::vector<std::string> order;
  screen_->OnClose = [&](TObject*, TCloseAction&) { order.push_back("first"); };
  second->OnClose = [&](TObject*, TCloseAction&) { order.push_back("second"); };
  screen_->mayClose = false;
  // The newest screen is closed before screen_ refuses, so a refused attempt may already have
  // closed some screens. The main window is left alone.
  EXPECT_FALSE(LeaveHost());
  EXPECT_EQ(order, std::vector<std::string>{"second"});
  EXPECT_TRUE(screen_->Visible());
  EXPECT_TRUE(main_->Visible());
  EXPECT_FALSE(Application().Terminated());

  screen_->mayClose = true;
  HostInput input;
  input.Key({kLeaveHostKey, {ssCtrl}});
  // The second attempt adds just "first", since the other screen was closed by the refused one and
  // is not closed again.
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
  EXPECT_FALSE(main_->Visible());
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(HostInputTest, UnderAModalFormCloseCancelsItAndLeavingIsRefused) {
  TScreenForm* dialog = nullptr;
  Application().CreateForm(dialog);
  // Both flags start with the value the test would reject, so a handler that never ran cannot
  // pass.
  bool leftInside = true;
  bool closed = false;
  // ShowModal does not return until the dialog is closed, so the calls to be tested run from
  // OnShow, inside the modal state. The close made there is what ends ShowModal with mrCancel.
  dialog->OnShow = [&](TObject*) {
    leftInside = LeaveHost();
    closed = CloseActiveWindow();
  };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_FALSE(leftInside);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(screen_->Visible());
  EXPECT_FALSE(Application().Terminated());
}

TEST_F(HostInputTest, TheNavigatorKeysPressItsButtonsWhereItShows) {
  auto* rows = new TClientDataSet(screen_);
  auto* code = new TStringField(screen_);
  code->SetFieldName("CODE");
  code->SetSize(4);
  code->SetDataSet(rows);
  rows->SetData(DataPacket{{{"CODE", FieldType::String, 4}}, {{Variant("A")}, {Variant("B")}, {Variant("C")}}});
  auto* source = new TDataSource(screen_);
  source->SetDataSet(rows);
  auto* navigator = screen_->Place<TDBNavigator>("dbnPadrao", 100);
  navigator->SetDataSource(source);
  // The steps below assume a start on row 1.
  rows->First();
  HostInput input;
  ASSERT_TRUE(Application().UserFocus(screen_->edtOutro));
  // RecNo is the row after the stroke, and a step starts where the previous one ended: 1 to 2, 3,
  // 2, 3, 1, and then Ctrl+PgUp stays on 1. That last stroke moves nothing, yet it still counts as
  // taken and does not reach the screen.
  const struct {
    TKeyStroke Stroke;
    int RecNo;
  } steps[] = {
      {{VK_NEXT, {ssAlt}}, 2}, {{VK_NEXT, {ssCtrl}}, 3}, {{VK_PRIOR, {ssAlt}}, 2},
      {{VK_END, {ssAlt}}, 3},  {{VK_HOME, {ssAlt}}, 1}, {{VK_PRIOR, {ssCtrl}}, 1},
  };
  for (const auto& s : steps) {
    input.Key(s.Stroke);
    EXPECT_EQ(rows->RecNo(), s.RecNo) << KeyName(s.Stroke);
  }
  EXPECT_TRUE(screen_->events.empty());  // taken by the navigator, not the screen
  // A hidden navigator gives its keys up: the row stays at 1 and the screen logs PgDn as key 34.
  navigator->SetVisible(false);
  input.Key({VK_NEXT, {ssAlt}});
  EXPECT_EQ(rows->RecNo(), 1);
  EXPECT_EQ(screen_->events, std::vector<std::string>{"key 34"});
}

// Which control takes user input: one rule for clicks, keys and every front end.
TEST_F(HostInputTest, OnlyAShownEnabledControlOnAFormThatTakesInputIsReachable) {
  TScreenForm* hidden = nullptr;
  Application().CreateForm(hidden);  // created, never shown
  EXPECT_TRUE(Application().AcceptsUserFocus(screen_->edtCia));
  EXPECT_FALSE(Application().AcceptsUserInput(hidden->sbtGrava));
  EXPECT_FALSE(Application().AcceptsUserFocus(hidden->edtCia));
  EXPECT_FALSE(Application().ClickControl(hidden->sbtGrava));
  EXPECT_FALSE(Application().UserFocus(hidden->edtCia));
  EXPECT_TRUE(hidden->events.empty());
  // The edit does have a lookup button associated with it, but on a form that is not shown the
  // button is not offered.
  EXPECT_EQ(TBtnPesquisa::ForEdit(hidden->edtCia), nullptr);

  screen_->edtCia->SetEnabled(false);
  EXPECT_FALSE(Application().AcceptsUserFocus(screen_->edtCia));
  EXPECT_EQ(Application().ActiveForm(), screen_);
}

}  // namespace
}  // namespace mac::hostapp
