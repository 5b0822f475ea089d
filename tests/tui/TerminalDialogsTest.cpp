#include "hostapp/tui/TerminalDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

#include "hostapp/tui/StatusLine.h"

namespace mac::hostapp::tui {
namespace {

// A front end that answers with queued keys and keeps what each redraw showed.
class ScriptedHost : public DialogHost {
public:
  void PushOverlay(std::function<void(CellBuffer&)> paint, std::optional<std::vector<KeyHint>> keys) override {
    overlays.push_back(std::move(paint));
    ++shown;
    statusKeys.push_back(keys ? FitStatus(*keys, 78) : "");
  }
  void PopOverlay() override {
    --shown;
    overlays.pop_back();
  }
  void Redraw() override {
    CellBuffer buffer(80, 24);
    for (const auto& overlay : overlays) overlay(buffer);
    std::string text;
    for (int row = 0; row < buffer.Rows(); ++row) text += buffer.RowText(row) + "\n";
    screens.push_back(text);
  }
  // From the busy box's own thread.
  void RepaintOverlays() override {
    ++repaints;
    if (shown == 0) ++repaintsWithoutABox;
  }
  std::optional<InputEvent> ReadInput() override {
    if (keys.empty()) return std::nullopt;
    InputEvent in = keys.front();
    keys.pop_front();
    return in;
  }

  std::vector<std::function<void(CellBuffer&)>> overlays;
  std::vector<std::string> statusKeys;  // the status line each box asked for
  std::atomic<int> shown = 0;  // boxes up
  std::atomic<int> repaints = 0;
  std::atomic<int> repaintsWithoutABox = 0;
  std::deque<InputEvent> keys;
  std::vector<std::string> screens;
};

// The terminal's dialogs with the input of its front end, whose F1 lists the keys through them.
struct TerminalBoxes {
  explicit TerminalBoxes(std::chrono::milliseconds clockDelay = std::chrono::seconds(3))
      : dialogs(host, input, 30, clockDelay) {}
  ScriptedHost host;
  HostInput input{FrontEndKeys{[this] { dialogs.MessageBox(KeyListText(TerminalKeysNote()), mtInformation, {mbOK}); }}};
  TerminalDialogs dialogs;
};

TEST(TerminalDialogs, AMessageBoxStaysUntilAKeyAnswersItAndLeavesTheScreenAsItWas) {
  TerminalBoxes boxes;
  ScriptedHost& host = boxes.host;
  TerminalDialogs& dialogs = boxes.dialogs;
  host.keys = {KeyInput(VK_F5), KeyInput(VK_RIGHT), KeyInput(VK_RETURN)};
  EXPECT_EQ(dialogs.MessageBox("Confirma exclusão?", mtConfirmation, mbYesNo), mrNo);
  EXPECT_TRUE(host.overlays.empty());
  ASSERT_EQ(host.screens.size(), 3u);
  EXPECT_NE(host.screens.back().find("Confirma exclusão?"), std::string::npos);
}

TEST(TerminalDialogs, AGoneTerminalAnswersAsEscWouldAndCancelsAPickList) {
  TerminalBoxes boxes;
  ScriptedHost& host = boxes.host;
  TerminalDialogs& dialogs = boxes.dialogs;
  EXPECT_EQ(dialogs.MessageBox("Confirma?", mtConfirmation, mbYesNoCancel), mrCancel);
  EXPECT_EQ(dialogs.MessageBox("Erro", mtError, {mbOK}), mrOk);
  EXPECT_EQ(dialogs.PickList("Vôo", {"Vôo"}, {{"4510"}, {"4512"}}), std::nullopt);
  EXPECT_TRUE(host.overlays.empty());
}

TEST(TerminalDialogs, APickListAnswersWithTheRowPickedOrNothingOnEsc) {
  TerminalBoxes boxes;
  ScriptedHost& host = boxes.host;
  TerminalDialogs& dialogs = boxes.dialogs;
  host.keys = {KeyInput(VK_DOWN), KeyInput(VK_RETURN)};
  EXPECT_EQ(dialogs.PickList("Vôo", {"Vôo"}, {{"4510"}, {"4512"}}), 1);
  host.keys = {KeyInput(VK_DOWN), KeyInput(VK_ESCAPE)};
  EXPECT_EQ(dialogs.PickList("Vôo", {"Vôo"}, {{"4510"}, {"4512"}}), std::nullopt);
  EXPECT_NE(host.screens.back().find("4512"), std::string::npos);
}

TEST(TerminalDialogs, TheBusyIndicatorIsShownAtOnceAndGoesWithItsPair) {
  TerminalBoxes boxes;
  ScriptedHost& host = boxes.host;
  TerminalDialogs& dialogs = boxes.dialogs;
  dialogs.BusyOn(0);
  ASSERT_EQ(host.screens.size(), 1u);
  EXPECT_NE(host.screens.back().find("Aguarde"), std::string::npos);
  dialogs.BusyOn(1);  // around applies and the verify command, which reads: no "gravando"
  EXPECT_NE(host.screens.back().find("o servidor está processando"), std::string::npos);
  EXPECT_EQ(host.screens.back().find("desiste"), std::string::npos);  // no clock at first
  EXPECT_EQ(host.statusKeys.back(), "");  // no key acts while a call runs
  dialogs.BusyOff();
  dialogs.BusyOff();
  EXPECT_TRUE(host.overlays.empty());
  dialogs.BusyOff();  // an unpaired off takes nothing else away
  EXPECT_TRUE(host.overlays.empty());
}

TEST(TerminalDialogs, TheBusyBoxShowsHowLongItHasWaitedAndHowLongItWill) {
  CellBuffer early(80, 24), late(80, 24);
  PaintBusy(early, 0, kBusyClockAfterSeconds - 1, 30);
  PaintBusy(late, 0, 12, 30);
  const auto text = [](const CellBuffer& b) {
    std::string t;
    for (int row = 0; row < b.Rows(); ++row) t += b.RowText(row) + "\n";
    return t;
  };
  EXPECT_EQ(text(early).find(" s (desiste"), std::string::npos);
  EXPECT_NE(text(late).find("Aguarde... lendo do servidor"), std::string::npos);
  EXPECT_NE(text(late).find("12 s (desiste aos 30 s)"), std::string::npos);

  // While the call blocks the loop, the box is repainted from its own thread, until it goes.
  TerminalBoxes boxes(std::chrono::milliseconds(1));
  ScriptedHost& host = boxes.host;
  TerminalDialogs& dialogs = boxes.dialogs;
  dialogs.BusyOn(0);
  for (int i = 0; i < 2000 && host.repaints == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(host.repaints, 1);
  dialogs.BusyOff();
  EXPECT_EQ(host.shown, 0);
  // The repaints stop before the box goes, so none ever finds it gone.
  EXPECT_EQ(host.repaintsWithoutABox, 0);
}

TEST(TerminalDialogs, EachBoxNamesItsOwnKeysAndF1ListsEveryKeyOverIt) {
  TerminalBoxes boxes;
  ScriptedHost& host = boxes.host;
  TerminalDialogs& dialogs = boxes.dialogs;
  host.keys = {KeyInput(VK_F1), KeyInput(VK_RETURN), KeyInput(VK_ESCAPE)};
  EXPECT_EQ(dialogs.MessageBox("Confirma?", mtConfirmation, mbYesNo), mrNo);
  ASSERT_EQ(host.statusKeys.size(), 2u);  // the question, then the key list over it
  EXPECT_EQ(host.statusKeys[0], "Enter aciona  \xE2\x86\x90\xE2\x86\x92/Tab botão  Esc Não  F1 Teclas");
  EXPECT_EQ(host.statusKeys[1], "Enter aciona  Esc OK  F1 Teclas");
  bool listed = false;
  for (const std::string& screen : host.screens) listed = listed || screen.find("Ctrl+Q: sai") != std::string::npos;
  EXPECT_TRUE(listed);
  host.keys = {KeyInput(VK_ESCAPE)};
  EXPECT_EQ(dialogs.PickList("Vôo", {"Vôo"}, {{"4510"}}), std::nullopt);
  EXPECT_EQ(host.statusKeys.back().find("F2"), std::string::npos);
  EXPECT_NE(host.statusKeys.back().find("Enter escolhe"), std::string::npos);
}

}  // namespace
}  // namespace mac::hostapp::tui
