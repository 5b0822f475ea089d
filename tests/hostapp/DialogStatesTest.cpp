/*
 * Feeds key and character events straight into the state objects behind message boxes and pick
 * lists, with no screen involved. A message box returns no value while it stays open and a modal
 * result once a key answers it. A pick list reports Open, Picked or Cancelled after each key and
 * keeps its highlighted row readable afterwards.
 */
#include "hostapp/DialogStates.h"

#include <gtest/gtest.h>

namespace mac::hostapp {
namespace {

// The highlight starts on the first button and moves in a circle: with two buttons Tab twice
// returns to Yes, and with three Shift+Tab from Yes lands on Cancel. Esc prefers Cancel, then No,
// then OK, depending on which buttons exist. The letter S answers Yes.
TEST(MessageBoxState, KeysAnswerWithTheButtonTheyName) {
  const struct {
    const char* Label;
    TMsgDlgButtons Buttons;
    std::vector<InputEvent> Keys;
    TModalResult Want;
  } cases[] = {
      {"Enter takes the first button", mbYesNo, {KeyInput(VK_RETURN)}, mrYes},
      {"Right then Enter the second", mbYesNo, {KeyInput(VK_RIGHT), KeyInput(VK_RETURN)}, mrNo},
      {"Tab wraps around", mbYesNo, {KeyInput(VK_TAB), KeyInput(VK_TAB), CharInput(U' ')}, mrYes},
      {"Shift+Tab goes back", mbYesNoCancel, {KeyInput(VK_TAB, {ssShift}), KeyInput(VK_RETURN)}, mrCancel},
      {"a button's letter", mbYesNo, {CharInput(U'n')}, mrNo},
      {"a button's letter in capitals", mbYesNo, {CharInput(U'S')}, mrYes},
      {"Esc on a question is No", mbYesNo, {KeyInput(VK_ESCAPE)}, mrNo},
      {"Esc with Cancel is Cancel", mbYesNoCancel, {KeyInput(VK_ESCAPE)}, mrCancel},
      {"Esc on a notice is OK", TMsgDlgButtons{mbOK}, {KeyInput(VK_ESCAPE)}, mrOk},
      {"a box without buttons has OK", TMsgDlgButtons{}, {KeyInput(VK_RETURN)}, mrOk},
  };
  for (const auto& c : cases) {
    MessageBoxState box("Excluir registro?", mtConfirmation, c.Buttons);
    std::optional<TModalResult> answer;
    for (const InputEvent& in : c.Keys) {
      // Stops the case if an earlier key already closed the box; otherwise a later key could hide
      // the wrong answer.
      ASSERT_FALSE(answer) << c.Label << ": answered before the last key";
      answer = box.HandleKey(in);
    }
    EXPECT_EQ(answer, c.Want) << c.Label;
  }
  // Keys that name no button leave the box open.
  MessageBoxState box("?", mtConfirmation, mbYesNo);
  EXPECT_EQ(box.HandleKey(CharInput(U'x')), std::nullopt);
  EXPECT_EQ(box.HandleKey(KeyInput(VK_F5)), std::nullopt);
}

// Four rows, indices 0 to 3. SBR is the one row starting with S, so the letter case below has a
// single possible target.
TPickRows Airlines() {
  return {{"AZL", "Azaleia Linhas Aéreas"}, {"TPB", "Transportes Aéreos Pau-Brasil"},
          {"VRD", "Viação Aérea Rio Doce"}, {"SBR", "Sabiá Regional"}};
}

// Unlike the message box buttons, the highlight does not wrap: Up on row 0 stays at 0 and Down on
// row 3 stays at 3. A lower-case s finds SBR, and cancelling leaves the highlight where it was, at
// 1 after one Down.
TEST(PickListState, KeysMoveTheHighlightWithinTheRowsAndEnterOrEscEndTheList) {
  const struct {
    const char* Label;
    std::vector<InputEvent> Keys;
    PickListState::Outcome Outcome;
    int Highlight;
  } cases[] = {
      {"Enter picks the first row", {KeyInput(VK_RETURN)}, PickListState::Outcome::Picked, 0},
      {"Down twice", {KeyInput(VK_DOWN), KeyInput(VK_DOWN), KeyInput(VK_RETURN)}, PickListState::Outcome::Picked, 2},
      {"Up stops at the top", {KeyInput(VK_UP), KeyInput(VK_RETURN)}, PickListState::Outcome::Picked, 0},
      {"End and Down stay at the bottom", {KeyInput(VK_END), KeyInput(VK_DOWN), KeyInput(VK_RETURN)},
       PickListState::Outcome::Picked, 3},
      {"a letter jumps to the row starting with it", {CharInput(U's'), KeyInput(VK_RETURN)},
       PickListState::Outcome::Picked, 3},
      {"Esc cancels", {KeyInput(VK_DOWN), KeyInput(VK_ESCAPE)}, PickListState::Outcome::Cancelled, 1},
  };
  for (const auto& c : cases) {
    PickListState list("Companhia", {"Sigla", "Nome"}, Airlines());
    PickListState::Outcome outcome = PickListState::Outcome::Open;
    for (const InputEvent& in : c.Keys) outcome = list.HandleKey(in);
    EXPECT_EQ(outcome, c.Outcome) << c.Label;
    EXPECT_EQ(list.Highlight(), c.Highlight) << c.Label;
  }
  // With no row to pick, Enter must end the list as cancelled instead of reporting a pick.
  PickListState empty("Vôo", {"Vôo"}, {});
  EXPECT_EQ(empty.HandleKey(KeyInput(VK_RETURN)), PickListState::Outcome::Cancelled);
}

}  // namespace
}  // namespace mac::hostapp
