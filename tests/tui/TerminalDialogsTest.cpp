#include "hostapp/tui/TerminalDialogs.h"

#include <gtest/gtest.h>

#include <deque>

namespace mac::hostapp::tui {
namespace {

// A front end that answers with queued keys and keeps what each redraw showed.
class ScriptedHost : public DialogHost {
public:
  void PushOverlay(std::function<void(CellBuffer&)> paint) override { overlays.push_back(std::move(paint)); }
  void PopOverlay() override { overlays.pop_back(); }
  void Redraw() override {
    CellBuffer buffer(80, 24);
    for (const auto& overlay : overlays) overlay(buffer);
    std::string text;
    for (int row = 0; row < buffer.Rows(); ++row) text += buffer.RowText(row) + "\n";
    screens.push_back(text);
  }
  std::optional<TerminalInput> ReadInput() override {
    if (keys.empty()) return std::nullopt;
    TerminalInput in = keys.front();
    keys.pop_front();
    return in;
  }

  std::vector<std::function<void(CellBuffer&)>> overlays;
  std::deque<TerminalInput> keys;
  std::vector<std::string> screens;
};

TEST(TerminalDialogs, AMessageBoxStaysUntilAKeyAnswersItAndLeavesTheScreenAsItWas) {
  ScriptedHost host;
  TerminalDialogs dialogs(host);
  host.keys = {KeyInput(VK_F5), KeyInput(VK_RIGHT), KeyInput(VK_RETURN)};
  EXPECT_EQ(dialogs.MessageBox("Confirma exclusão?", mtConfirmation, mbYesNo), mrNo);
  EXPECT_TRUE(host.overlays.empty());
  ASSERT_EQ(host.screens.size(), 3u);
  EXPECT_NE(host.screens.back().find("Confirma exclusão?"), std::string::npos);
}

TEST(TerminalDialogs, AGoneTerminalAnswersAsEscWouldAndCancelsAPickList) {
  ScriptedHost host;
  TerminalDialogs dialogs(host);
  EXPECT_EQ(dialogs.MessageBox("Confirma?", mtConfirmation, mbYesNoCancel), mrCancel);
  EXPECT_EQ(dialogs.MessageBox("Erro", mtError, {mbOK}), mrOk);
  EXPECT_EQ(dialogs.PickList("Vôo", {"Vôo"}, {{"4510"}, {"4512"}}), std::nullopt);
  EXPECT_TRUE(host.overlays.empty());
}

TEST(TerminalDialogs, APickListAnswersWithTheRowPickedOrNothingOnEsc) {
  ScriptedHost host;
  TerminalDialogs dialogs(host);
  host.keys = {KeyInput(VK_DOWN), KeyInput(VK_RETURN)};
  EXPECT_EQ(dialogs.PickList("Vôo", {"Vôo"}, {{"4510"}, {"4512"}}), 1);
  host.keys = {KeyInput(VK_DOWN), KeyInput(VK_ESCAPE)};
  EXPECT_EQ(dialogs.PickList("Vôo", {"Vôo"}, {{"4510"}, {"4512"}}), std::nullopt);
  EXPECT_NE(host.screens.back().find("4512"), std::string::npos);
}

TEST(TerminalDialogs, TheBusyIndicatorIsShownAtOnceAndGoesWithItsPair) {
  ScriptedHost host;
  TerminalDialogs dialogs(host);
  dialogs.BusyOn(0);
  ASSERT_EQ(host.screens.size(), 1u);
  EXPECT_NE(host.screens.back().find("Aguarde"), std::string::npos);
  dialogs.BusyOn(1);
  EXPECT_NE(host.screens.back().find("gravando"), std::string::npos);
  dialogs.BusyOff();
  dialogs.BusyOff();
  EXPECT_TRUE(host.overlays.empty());
  dialogs.BusyOff();  // an unpaired off takes nothing else away
  EXPECT_TRUE(host.overlays.empty());
}

}  // namespace
}  // namespace mac::hostapp::tui
