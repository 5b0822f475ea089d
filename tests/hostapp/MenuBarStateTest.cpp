/*
 * Tests the menu bar's state without any drawing: which menu is open, which item is highlighted
 * and which item a key chooses. HandleKey returns the chosen item for the caller to run, or null
 * when the key only moved something or had no effect. The tests build a small menu tree, open a
 * menu by its index and compare the state after each key.
 */
#include "hostapp/MenuBarState.h"

#include <gtest/gtest.h>

#include <memory>

namespace mac::hostapp {
namespace {

// A bar of two menus like the host's: "&Módulos" with one item and "&Operação" with items,
// separators and a disabled item; "&Sair" is a menu without items.
class MenuBarStateTest : public ::testing::Test {
protected:
  // The order of these calls fixes the indexes used below. The menus are 0, 1 and 2, and
  // separators count as items, so in Operação Incluir is 0, Gravar 2 and Fechar 4.
  MenuBarStateTest() {
    modulos_ = Item(&menu_.Items(), "&Módulos");
    abrir_ = Item(modulos_, "Manutenção Check List (&Abordagem)");
    operacao_ = Item(&menu_.Items(), "&Operação");
    incluir_ = Item(operacao_, "&Incluir");
    Item(operacao_, "-");
    gravar_ = Item(operacao_, "&Gravar");
    gravar_->SetEnabled(false);
    Item(operacao_, "-");
    fechar_ = Item(operacao_, "&Fechar");
    sair_ = Item(&menu_.Items(), "&Sair");
    bar_.SetMenus(menu_.Items().ItemList());
  }

  TMenuItem* Item(TMenuItem* parent, const char* caption) {
    auto* item = new TMenuItem(&owner_);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }

  // Declared first and therefore destroyed last: the items it owns outlive menu_ and bar_, which
  // point to them.
  TComponent owner_{nullptr};
  TMainMenu menu_{nullptr};
  MenuBarState bar_;
  TMenuItem *modulos_, *abrir_, *operacao_, *incluir_, *gravar_, *fechar_, *sair_;
};

TEST_F(MenuBarStateTest, ArrowsMoveOverTheItemsSkippingSeparatorsAndEnterRunsTheHighlightedOne) {
  bar_.Open(1);
  EXPECT_EQ(bar_.Highlight(), 0);
  // Down goes from 0 to 2 past the separator at 1, stopping on Gravar although it is disabled,
  // then to 4, and wraps to 0. Up wraps back to 4.
  const struct {
    Word Key;
    int Highlight;
  } steps[] = {{VK_DOWN, 2}, {VK_DOWN, 4}, {VK_DOWN, 0}, {VK_UP, 4}, {VK_HOME, 0}, {VK_END, 4}};
  for (const auto& s : steps) {
    EXPECT_EQ(bar_.HandleKey(KeyInput(s.Key)), nullptr);
    EXPECT_EQ(bar_.Highlight(), s.Highlight) << "after key " << s.Key;
  }
  EXPECT_EQ(bar_.HandleKey(KeyInput(VK_RETURN)), fechar_);
  EXPECT_FALSE(bar_.IsOpen());
}

TEST_F(MenuBarStateTest, LettersRunTheItemsOfTheOpenMenuButNotADisabledOne) {
  bar_.Open(1);
  // The letter of a disabled item chooses nothing and leaves the menu open, whereas choosing an
  // item closes it.
  EXPECT_EQ(bar_.HandleKey(CharInput(U'g')), nullptr);
  EXPECT_TRUE(bar_.IsOpen());
  EXPECT_EQ(bar_.HandleKey(CharInput(U'I')), incluir_);
  EXPECT_FALSE(bar_.IsOpen());
  bar_.Open(0);
  EXPECT_EQ(bar_.HandleKey(CharInput(U'a')), abrir_);
}

TEST_F(MenuBarStateTest, LeftAndRightWrapAroundTheBarAndAMenuWithoutItemsIsItsOwnCommand) {
  bar_.Open(0);
  bar_.HandleKey(KeyInput(VK_LEFT));
  EXPECT_EQ(bar_.OpenMenu(), 2);
  // A menu without items has nothing to highlight, hence -1, and Enter returns the menu itself.
  EXPECT_EQ(bar_.Highlight(), -1);
  EXPECT_EQ(bar_.HandleKey(KeyInput(VK_RETURN)), sair_);
  bar_.Open(2);
  bar_.HandleKey(KeyInput(VK_RIGHT));
  EXPECT_EQ(bar_.OpenMenu(), 0);
  bar_.HandleKey(KeyInput(VK_ESCAPE));
  EXPECT_FALSE(bar_.IsOpen());
}

TEST_F(MenuBarStateTest, AltLettersFindTheMenusByTheirHotKeys) {
  EXPECT_EQ(bar_.FindMenu(U'o'), 1);
  EXPECT_EQ(bar_.FindMenu(U'M'), 0);
  EXPECT_EQ(bar_.FindMenu(U'x'), -1);
  sair_->SetVisible(false);
  EXPECT_EQ(bar_.FindMenu(U's'), -1);
  bar_.Open(0);
  // With a menu open, Alt and a letter switch to the other menu instead of closing the bar.
  bar_.HandleKey(KeyInput('O', {ssAlt}));
  EXPECT_EQ(bar_.OpenMenu(), 1);
  EXPECT_EQ(HotKey("Pró&ximo"), U'x');
  // A doubled ampersand is a literal one and marks no hot key, so the letter comes from the single
  // one further on, in lower case. A caption without a mark gives 0.
  EXPECT_EQ(HotKey("A && B &Ção"), U'ç');
  EXPECT_EQ(HotKey("Sem"), 0);
}

TEST_F(MenuBarStateTest, AMenuThatGoesAwayWhileOpenClosesTheBar) {
  bar_.Open(2);
  // Menu 2 was open and one menu is left, so the open index no longer refers to anything.
  bar_.SetMenus({modulos_});
  EXPECT_FALSE(bar_.IsOpen());
}

}  // namespace
}  // namespace mac::hostapp
