// Menus and the headless dialog service.
#include <gtest/gtest.h>

#include "platform/ui/Menus.h"
#include "tests/platform/ui/UiFixture.h"

namespace mac::test {
namespace {

// Each test starts with a shown form whose "Operação" menu has two entries, and each item logs its
// name when it is clicked.
class MenuTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    menu = new TMainMenu(form);
    form->SetMenu(menu);
    operacao = Item("mnuOperacao", "&Operação");
    menu->Items().Add(operacao);
    // The name doubles as the caption, so Captions() shows these two by name among the items a
    // test adds.
    for (const char* name : {"mnuIncluir", "mnuExcluir"}) operacao->Add(Item(name, name));
    form->Show();
  }
  TMenuItem* Item(const std::string& name, const std::string& caption) {
    auto* item = new TMenuItem(form);
    item->SetName(name);
    item->SetCaption(caption);
    // The name is captured by value: the parameter is a reference that may be gone by the time the
    // item is clicked.
    item->OnClick = [this, name](TObject*) { clicks.push_back(name); };
    return item;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (TMenuItem* i : operacao->ItemList()) out.push_back(i->Caption());
    return out;
  }
  TForm* form = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem* operacao = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(MenuTest, ItemsInsertedAtTheHeadComeBeforeTheExistingOnes) {
  TMenuItem* servico = Item("mnuServico", "Serviço");
  TMenuItem* subGrupo = Item("mnuSubGrupo", "Sub-Grupo");
  TMenuItem* n1 = Item("N1", "-");
  // Rising indexes keep the new items in their own order ahead of the old ones; inserting each at
  // 0 would reverse them.
  operacao->Insert(0, servico);
  operacao->Insert(1, subGrupo);
  operacao->Insert(2, n1);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Serviço", "Sub-Grupo", "-", "mnuIncluir", "mnuExcluir"}));
  EXPECT_TRUE(n1->IsLine());
  EXPECT_EQ(servico->Parent(), operacao);
  // A deleted item takes itself out of its parent, so the count drops from 5 to 4.
  delete subGrupo;
  EXPECT_EQ(operacao->Count(), 4);
}

TEST_F(MenuTest, OnlyUsableItemsClick) {
  TMenuItem* incluir = operacao->Items(0);
  TMenuItem* excluir = operacao->Items(1);
  TMenuItem* line = Item("N2", "-");
  operacao->Add(line);
  excluir->SetEnabled(false);
  EXPECT_TRUE(Application().ClickMenuItem(incluir));
  EXPECT_FALSE(Application().ClickMenuItem(excluir));
  EXPECT_FALSE(Application().ClickMenuItem(line));
  // Disabling the parent blocks an item that is itself enabled: the same item clicked a few lines
  // above is now refused, and the log keeps its single entry.
  operacao->SetEnabled(false);
  EXPECT_FALSE(Application().ClickMenuItem(incluir));
  EXPECT_EQ(clicks, std::vector<std::string>{"mnuIncluir"});
}

TEST_F(MenuTest, AShortCutKeyRunsItsItem) {
  operacao->Items(0)->SetShortCut({VK_INSERT, {ssCtrl}});
  Application().SendKey(VK_INSERT, {ssCtrl});
  // The shift state must match as well: Insert without Ctrl runs nothing, so one click is logged
  // for the two keys.
  Application().SendKey(VK_INSERT);
  EXPECT_EQ(clicks, std::vector<std::string>{"mnuIncluir"});
}

TEST(StripHotKey, RemovesTheMarkerAndKeepsADoubledOne) {
  EXPECT_EQ(StripHotKey("&Operação"), "Operação");
  // A doubled marker stands for a literal ampersand and shrinks to one, whereas a single one
  // disappears.
  EXPECT_EQ(StripHotKey("Salvar && Sair"), "Salvar & Sair");
  EXPECT_EQ(StripHotKey("-"), "-");
}

struct DefaultAnswer {
  TMsgDlgButtons buttons;
  TModalResult answer;
};

// With no queued answer the result comes from the button set: yes/no gives mrYes, no/cancel gives
// mrNo, and an empty set falls back to mrOk.
TEST(HeadlessDialogs, AnUnqueuedBoxIsAnsweredByItsFirstButton) {
  const DefaultAnswer cases[] = {
      {mbYesNo, mrYes}, {{mbOK}, mrOk}, {mbOKCancel, mrOk}, {{mbNo, mbCancel}, mrNo}, {{}, mrOk}};
  THeadlessDialogs d;
  for (const DefaultAnswer& c : cases) EXPECT_EQ(d.MessageBox("?", mtConfirmation, c.buttons), c.answer);
}

TEST(HeadlessDialogs, QueuedAnswersAreUsedInOrderAndEveryCallIsRecorded) {
  THeadlessDialogs d;
  // MessageDlg and Dialogs() reach the service through this global setting, so the local object
  // has to be installed before they are called.
  SetDialogService(&d);
  std::vector<TDialogCallKind> seen;
  d.OnCall = [&](const TDialogCall& c) { seen.push_back(c.Kind); };
  // Answers and picks wait in separate queues. The first box takes mrNo and the second falls back
  // to its first button, while the picks 1 and 5 stay untouched for the lists.
  d.QueueAnswer(mrNo);
  d.QueuePick(1);
  d.QueuePick(5);
  EXPECT_EQ(MessageDlg("Confirma exclusão ?", mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(MessageDlg("Confirma exclusão ?", mtConfirmation, mbYesNo), mrYes);
  Dialogs().BusyOn(1);
  EXPECT_TRUE(d.BusyShown());
  EXPECT_EQ(Dialogs().PickList("Companhia", {"Sigla", "Nome"}, {{"AB", "Aérea"}, {"CD", "Céu"}}), 1);
  // A pick beyond the rows offered picks nothing.
  EXPECT_EQ(Dialogs().PickList("Vôo", {"Vôo"}, {{"4711"}}), std::nullopt);
  // The first "Vôo" list used up the pick of 5, so this one finds the queue empty; that also picks
  // nothing.
  EXPECT_EQ(Dialogs().PickList("Vôo", {"Vôo"}, {{"4711"}}), std::nullopt);
  Dialogs().BusyOff();
  Dialogs().ShowException("falhou");
  // The service is a local of this test, so it is uninstalled before it goes out of scope and
  // leaves a dangling pointer.
  SetDialogService(nullptr);

  // Two boxes, busy on, three lists, busy off and one exception make 8.
  ASSERT_EQ(d.Calls().size(), 8u);
  EXPECT_EQ(seen, (std::vector<TDialogCallKind>{TDialogCallKind::MessageBox, TDialogCallKind::MessageBox,
                                                TDialogCallKind::BusyOn, TDialogCallKind::PickList,
                                                TDialogCallKind::PickList, TDialogCallKind::PickList,
                                                TDialogCallKind::BusyOff, TDialogCallKind::Exception}));
  const TDialogCall& box = d.Calls()[0];
  EXPECT_EQ(box.Text, "Confirma exclusão ?");
  EXPECT_EQ(box.Type, mtConfirmation);
  EXPECT_EQ(box.Buttons.Bits(), 0b11u);
  EXPECT_EQ(d.Calls()[2].BusyKind, 1);
  EXPECT_EQ(d.Calls()[3].Title, "Companhia");
  EXPECT_EQ(d.Calls()[3].RowCount, 2);
  EXPECT_EQ(d.Calls()[3].Columns, (std::vector<std::string>{"Sigla", "Nome"}));
  EXPECT_FALSE(d.BusyShown());
  // The two boxes and the exception count as messages; the busy signs and the pick lists do not.
  EXPECT_EQ(d.Messages().size(), 3u);
}

// The last member is the spelling KeyName gives back, which can differ from the one parsed:
// "ctrl+delete" returns as "Ctrl+Delete" and "a" as "A".
struct KeyNameCase {
  const char* name;
  Word key;
  TShiftState shift;
  const char* written;
};

TEST(KeyNames, ScriptKeyNamesMapToThePlatformsKeys) {
  const KeyNameCase cases[] = {
      {"Tab", VK_TAB, {}, "Tab"},
      {"Shift+Tab", VK_TAB, {ssShift}, "Shift+Tab"},
      {"ctrl+delete", VK_DELETE, {ssCtrl}, "Ctrl+Delete"},
      {"Alt+Down", VK_DOWN, {ssAlt}, "Alt+Down"},
      {"Enter", VK_RETURN, {}, "Enter"},
      {"Esc", VK_ESCAPE, {}, "Esc"},
      {"F9", VK_F9, {}, "F9"},
      {"F12", VK_F12, {}, "F12"},
      {"PgDn", VK_NEXT, {}, "PgDn"},
      {"Backspace", VK_BACK, {}, "Backspace"},
      {"Ctrl+Enter", VK_RETURN, {ssCtrl}, "Ctrl+Enter"},
      {"a", 'A', {}, "A"},
  };
  for (const KeyNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto stroke = ParseKeyName(c.name);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(stroke->Key, c.key);
    EXPECT_EQ(stroke->Shift, c.shift);
    EXPECT_EQ(KeyName(*stroke), c.written);
  }
  // Refused are the empty name, function keys outside the known range, an unknown modifier, a
  // modifier with no key after it, and an unknown word.
  for (const char* bad : {"", "F13", "F0", "Hyper+A", "Ctrl+", "Nothing"}) EXPECT_FALSE(ParseKeyName(bad)) << bad;
}

// A result of 0 means the key types nothing. Ctrl takes the character away from Enter, and Delete
// has none even without a modifier.
TEST(KeyNames, OnlyUnmodifiedEditingKeysTypeACharacter) {
  EXPECT_EQ(KeyChar(VK_BACK, {}), U'\b');
  EXPECT_EQ(KeyChar(VK_RETURN, {}), U'\r');
  EXPECT_EQ(KeyChar(VK_RETURN, {ssCtrl}), 0u);
  EXPECT_EQ(KeyChar(VK_DELETE, {}), 0u);
  EXPECT_EQ(KeyChar(VK_F9, {}), 0u);
}

}  // namespace
}  // namespace mac::test
