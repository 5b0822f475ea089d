// Edits, masked edits and the drop-down list: change events, masks, caret editing, entry.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiFixture.h"

namespace mac::test {
namespace {

// Two edits on a shown form. The masked one is added first and holds the focus once the form is
// shown, so tests can type into it at once, and Tab moves on to the other. Only the masked edit
// counts its changes.
class EditTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    edit = Add<TMaskEdit>(form, form, "medFilial");
    other = Add<TEdit>(form, form, "edtOther");
    edit->OnChange = [this](TObject*) { ++changes; };
    form->Show();
  }
  // The text goes to whichever control has the focus, so a test must move the focus before typing
  // into the other edit.
  void Type(const std::string& text) { Application().SendText(text); }

  TForm* form = nullptr;
  TMaskEdit* edit = nullptr;
  TEdit* other = nullptr;
  int changes = 0;
};

struct ChangeCase {
  const char* name;
  const char* initial;
  std::function<void(TMaskEdit*)> action;
  const char* text;
  int changes;
};

TEST_F(EditTest, OnChangeFiresOnARealChangeOnlyWhetherTypedOrAssigned) {
  const ChangeCase cases[] = {
      {"same text assigned", "0001", [](TMaskEdit* e) { e->SetText("0001"); }, "0001", 0},
      {"other text assigned", "0001", [](TMaskEdit* e) { e->SetText("0002"); }, "0002", 1},
      {"emptied", "0001", [](TMaskEdit* e) { e->SetText(""); }, "", 1},
      {"character typed", "", [](TMaskEdit*) { Application().SendChar(U'a'); }, "a", 1},
      {"backspace on empty", "", [](TMaskEdit*) { Application().SendKey(VK_BACK); }, "", 0},
      {"delete at the end", "ab", [](TMaskEdit* e) { e->SetSelStart(2); Application().SendKey(VK_DELETE); }, "ab", 0},
      {"backspace at the end", "ab", [](TMaskEdit* e) { e->SetSelStart(2); Application().SendKey(VK_BACK); }, "a", 1},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetText(c.initial);
    edit->SetSelStart(0);
    // Assigning the initial text can itself fire OnChange, so the count restarts here and covers
    // the action alone.
    changes = 0;
    c.action(edit);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_EQ(changes, c.changes);
  }
}

TEST_F(EditTest, TheBranchMaskUpperCasesAndStopsAtFourCharacters) {
  edit->SetEditMask(">aaaa;0; ");
  edit->SetMaxLength(4);
  // Typing goes key by key, so the refused '-' is dropped and the rest goes on: a, b, 1 and c are
  // taken, then d, e and f find no room. That makes four changes.
  Type("ab-1cdef");
  EXPECT_EQ(edit->Text(), "AB1C");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(edit->DisplayText(), "AB1C");
  edit->SetText("xy");
  EXPECT_EQ(edit->Text(), "XY");
  // The stored text has two characters; the display fills the two open positions with the mask's
  // blank.
  EXPECT_EQ(edit->DisplayText(), "XY  ");
  edit->SetText("abcdef");
  EXPECT_EQ(edit->Text(), "ABCD");
  edit->SetText("çã");
  EXPECT_EQ(edit->Text(), "ÇÃ");
}

TEST_F(EditTest, AnEditWithoutMaskTakesAnyTextOfAnyLength) {
  const std::string text = "12-ab/ç Vôo 4711 with a long tail";
  Type(text);
  EXPECT_EQ(edit->Text(), text);
  edit->SetText(text + text);
  EXPECT_EQ(edit->Text(), text + text);
}

TEST_F(EditTest, MaxLengthCountsCharactersNotBytes) {
  other->SetMaxLength(3);
  Application().UserFocus(other);
  // These four characters take eight bytes in UTF-8; the limit of 3 keeps three of them, six
  // bytes.
  Type("çãõé");
  EXPECT_EQ(other->Text(), "çãõ");
}

TEST_F(EditTest, TheCaretEditsInsideTheText) {
  edit->SetText("abcd");
  Application().SendKey(VK_HOME);
  // Home and Right put the caret at 1, so Delete removes the b. Later, Left from the end of "ac"
  // puts it at 1 again, and the typed x leaves it at 2, from where Shift+Home selects "ax".
  Application().SendKey(VK_RIGHT);
  Application().SendKey(VK_DELETE);
  EXPECT_EQ(edit->Text(), "acd");
  Application().SendKey(VK_END);
  Application().SendKey(VK_BACK);
  EXPECT_EQ(edit->Text(), "ac");
  Application().SendKey(VK_LEFT);
  Type("x");
  EXPECT_EQ(edit->Text(), "axc");
  EXPECT_EQ(edit->CaretPos(), 2);
  Application().SendKey(VK_HOME, {ssShift});
  EXPECT_EQ(edit->SelText(), "ax");
}

TEST_F(EditTest, EnteringByTabOrClickSelectsTheWholeTextSoTypingReplacesIt) {
  other->SetText("0001");
  Application().SendKey(VK_TAB);
  ASSERT_EQ(form->ActiveControl(), other);
  EXPECT_EQ(other->SelText(), "0001");
  Type("9");
  EXPECT_EQ(other->Text(), "9");
  other->SetText("0002");
  // The focus has to leave first, so that the click enters the edit anew and selects its text.
  Application().UserFocus(edit);
  Application().ClickControl(other);
  EXPECT_EQ(other->SelLength(), 4);
  Type("7");
  EXPECT_EQ(other->Text(), "7");
}

TEST_F(EditTest, CtrlZStepsBackThroughTheTypedChangesOfTheSessionWithTheirCaretAndSelection) {
  other->SetText("0001");
  Application().SendKey(VK_TAB);
  ASSERT_EQ(form->ActiveControl(), other);
  // The 9 replaces the selected "0001" and the 8 makes "98". Left puts the caret at 1, and
  // Backspace removes the 9.
  Type("98");
  Application().SendKey(VK_LEFT);
  Application().SendKey(VK_BACK);
  ASSERT_EQ(other->Text(), "8");
  const struct {
    const char* text;
    int caret;
    int selLength;
  } steps[] = {{"98", 1, 0}, {"9", 1, 0}, {"0001", 4, 4}, {"0001", 4, 4}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    Application().SendKey('Z', {ssCtrl});
    EXPECT_EQ(other->Text(), step.text);
    EXPECT_EQ(other->CaretPos(), step.caret);
    EXPECT_EQ(other->SelLength(), step.selLength);
  }
  // A text assigned from outside starts afresh: nothing typed before it comes back.
  Type("5");
  other->SetText("0002");
  Application().SendKey('Z', {ssCtrl});
  EXPECT_EQ(other->Text(), "0002");
  // A read-only edit keeps its text.
  Type("3");
  other->SetReadOnly(true);
  Application().SendKey('Z', {ssCtrl});
  EXPECT_EQ(other->Text(), "00023");
}

TEST_F(EditTest, KeyEventsSeeTheKeyFirstAndADroppedKeyHasNoEffect) {
  std::vector<std::string> seen;
  edit->SetText("ab");
  edit->SetSelStart(2);
  // The key comes by reference, and setting it to 0 drops it. The dropped Backspace deletes
  // nothing and raises no press event, while Return raises both events.
  edit->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    seen.push_back("down " + std::to_string(key));
    if (key == VK_BACK) key = 0;
  };
  edit->OnKeyPress = [&](TObject*, char32_t& ch) {
    seen.push_back("press " + std::to_string(static_cast<int>(ch)));
    if (ch == U'x') ch = 0;
  };
  Application().SendKey(VK_BACK);
  Type("xy");
  Application().SendKey(VK_RETURN);
  EXPECT_EQ(edit->Text(), "aby");
  EXPECT_EQ(seen, (std::vector<std::string>{"down 8", "press 120", "press 121", "down 13", "press 13"}));
}

TEST_F(EditTest, TheFormSeesKeysFirstWithKeyPreview) {
  std::vector<std::string> seen;
  form->SetKeyPreview(true);
  // F5 is zeroed here and does not reach the edit; F6 passes the form first and then the edit,
  // which gives three entries in all.
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    seen.push_back("form");
    if (key == VK_F5) key = 0;
  };
  edit->OnKeyDown = [&](TObject*, Word&, TShiftState) { seen.push_back("edit"); };
  Application().SendKey(VK_F5);
  Application().SendKey(VK_F6);
  EXPECT_EQ(seen, (std::vector<std::string>{"form", "form", "edit"}));
}

// A plain edit comes before the combo and takes the focus when the form is shown, so entering the
// combo is a step of its own in these tests.
class ComboTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    first = Add<TEdit>(form, form, "MedVoo");
    combo = Add<TComboBox>(form, form, "cbbTrecho");
    combo->SetStyle(csDropDownList);
    combo->OnChange = [this](TObject*) { ++changes; };
    form->Show();
  }
  TForm* form = nullptr;
  TEdit* first = nullptr;
  TComboBox* combo = nullptr;
  int changes = 0;
};

TEST_F(ComboTest, TheTextIsThePickedItemOrEmpty) {
  for (const char* t : {"GRU-REC", "REC-FOR"}) combo->Items().Add(t);
  EXPECT_EQ(combo->Text(), "");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "REC-FOR");
  // Assigning a text picks the item that matches it regardless of case, and one that matches no
  // item clears the pick. Unlike assigning to an edit, none of these changes from code fires
  // OnChange.
  combo->SetText("gru-rec");
  EXPECT_EQ(combo->ItemIndex(), 0);
  combo->SetText("nowhere");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  combo->SetItemIndex(1);
  combo->Items().Delete(1);
  EXPECT_EQ(combo->Text(), "");
  combo->Clear();
  EXPECT_EQ(combo->Items().Count(), 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(ComboTest, TheUserPicksAfterEnteringAndOnChangeFiresOnAnotherItemOnly) {
  // The items are filled when the focus comes in, as the leg combo does.
  combo->OnEnter = [this](TObject*) {
    // Fills the list only once, so coming back to the combo does not add the items again.
    if (combo->Items().Empty())
      for (const char* t : {"GRU-REC", "REC-FOR", "FOR-MAO"}) combo->Items().Add(t);
  };
  // The list is still empty at this point; the pick works because entering the combo runs OnEnter
  // before the item is looked up.
  EXPECT_TRUE(combo->UserSelect("REC-FOR"));
  EXPECT_EQ(form->ActiveControl(), combo);
  EXPECT_EQ(combo->Text(), "REC-FOR");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(combo->UserSelect("REC-FOR"));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(combo->UserSelect("XXX-YYY"));
  EXPECT_EQ(combo->Text(), "REC-FOR");
  // Alt+Down opens the list at the picked REC-FOR, Down moves on to FOR-MAO, and Return takes it.
  // The whole sequence counts as one change.
  Application().SendKey(VK_DOWN, {ssAlt});
  EXPECT_TRUE(combo->DroppedDown());
  Application().SendKey(VK_DOWN);
  Application().SendKey(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "FOR-MAO");
  EXPECT_EQ(changes, 2);
  // With the list closed, a typed letter picks an item that starts with it, whatever its case.
  Application().SendChar(U'g');
  EXPECT_EQ(combo->Text(), "GRU-REC");
}

TEST_F(ComboTest, OpeningTheListWithNothingPickedOffersTheFirstItem) {
  for (const char* t : {"GRU-REC", "REC-FOR"}) combo->Items().Add(t);
  ASSERT_TRUE(Application().UserFocus(combo));
  ASSERT_EQ(combo->Text(), "");
  // With no item picked, opening highlights index 0, so Return alone is enough to take the first
  // item.
  Application().SendKey(VK_DOWN, {ssAlt});
  EXPECT_EQ(combo->HighlightIndex(), 0);
  Application().SendKey(VK_RETURN);
  EXPECT_EQ(combo->Text(), "GRU-REC");
  EXPECT_EQ(changes, 1);
}

TEST_F(ComboTest, AComboWithoutTheListStyleTakesATypedText) {
  combo->SetStyle(csDropDown);
  combo->Items().Add("GRU");
  Application().UserFocus(combo);
  Application().SendText("gr");
  Application().SendKey(VK_BACK);
  Application().SendText("ru");
  EXPECT_EQ(combo->Text(), "gru");
  EXPECT_EQ(combo->ItemIndex(), 0);
  // The text goes through "g", "gr", "g", "gr" and "gru", one change for each key. The finished
  // text also matches the item GRU regardless of case, hence index 0.
  EXPECT_EQ(changes, 5);
}

TEST_F(ComboTest, ADisabledComboCannotBePicked) {
  combo->Items().Add("GRU-REC");
  combo->SetEnabled(false);
  // The refused pick must leave the focus where it was, as well as the text.
  EXPECT_FALSE(combo->UserSelect("GRU-REC"));
  EXPECT_EQ(combo->Text(), "");
  EXPECT_EQ(form->ActiveControl(), first);
}

}  // namespace
}  // namespace mac::test
