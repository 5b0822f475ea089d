// MAC03000 as the host opens and closes it: one instance at a time, a fresh one after a
// close, the designed form properties, the connection it holds while open, and the module's
// exported surface.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

#include "host/FrmPadraoGrid.h"
#include "host/Harvesk.h"
#include "host/NetConnection.h"
#include "platform/data/DataSet.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

class Lifecycle : public ::testing::Test {
protected:
  ScreenFixture fx{{.ServerSql = kCheckListFixture}};
};

TEST_F(Lifecycle, OpensAsTheDesignedChildScreen) {
  TForm* screen = fx.OpenModule();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Caption(), "Manutenção Check List (Abordagem)");
  EXPECT_EQ(fx.Find<TLabel>("lblCodTela").Caption(), "MAC03000");
  EXPECT_EQ(screen->FormStyle(), fsMDIChild);
  EXPECT_EQ(screen->BoundsRect(), Bounds(336, 136, 544, 388));
  EXPECT_TRUE(screen->Visible());
  EXPECT_FALSE(screen->Modal());
  EXPECT_EQ(screen->ActiveControl(), &fx.Find<TWinControl>("medFilial"));
  EXPECT_TRUE(fx.Find<TNetConnection>("netManCHeckListAb").Connected());
  EXPECT_EQ(fx.Find<TNetConnection>("netManCHeckListAb").Port(), fx.Server().Port());
  EXPECT_EQ(fx.Find<TCustomEdit>("medFilial").Text(), "0001");
  EXPECT_EQ(fx.Find<TCustomEdit>("edtFilial").Text(), "Cozinha Guarulhos");
  EXPECT_EQ(Screen().Cursor(), crDefault);
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
  // Both product codes are shown through the host's mask for product codes.
  EXPECT_EQ(fx.Find<TField>("cdsServicoCDARVPROD").EditMask(), DBPict(0));
  EXPECT_EQ(fx.Find<TField>("cdsSubGrupoCDARVPROD").EditMask(), DBPict(0));
  EXPECT_FALSE(DBPict(0).empty());
}

struct PlaceCase {
  const char* Control;
  int Top, Height, Width;  // -1: not part of the design
};

// The strip, the pages and the navigator fill the client area as designed, inside the
// platform's window frame.
TEST_F(Lifecycle, TheStripThePagesAndTheNavigatorTakeTheirDesignedPlaces) {
  ASSERT_NE(fx.OpenModule(), nullptr);
  const std::vector<PlaceCase> places{{"panFiltro", 28, 66, 528},
                                      {"pgcPadrao", 94, 217, 528},
                                      {"panNavigator", 311, -1, 528}};
  for (const PlaceCase& p : places) {
    SCOPED_TRACE(p.Control);
    const TControl& c = fx.Find<TControl>(p.Control);
    EXPECT_EQ(c.Top(), p.Top);
    if (p.Height >= 0) {
      EXPECT_EQ(c.Height(), p.Height);
    }
    EXPECT_EQ(c.Width(), p.Width);
  }
  // The navigator reaches down to the bottom of the client area.
  const TControl& navigator = fx.Find<TControl>("panNavigator");
  EXPECT_EQ(navigator.Top() + navigator.Height(), fx.Find<TControl>("frmManCheckListAb").ClientHeight());
}

TEST_F(Lifecycle, ASecondCallShowsTheSameInstanceRestored) {
  TForm* first = fx.OpenModule();
  ASSERT_NE(first, nullptr);
  fx.Focus("medFilial");
  fx.Type("0002");
  first->SetWindowState(wsMinimized);
  TForm* second = fx.OpenModule();
  EXPECT_EQ(second, first);
  EXPECT_EQ(ScreenFixture::CountForms("frmManCheckListAb"), 1);
  EXPECT_EQ(second->WindowState(), wsNormal);
  // The open instance keeps what the user typed: it was not created again.
  EXPECT_EQ(fx.Find<TCustomEdit>("medFilial").Text(), "0002");
}

TEST_F(Lifecycle, ClosingDisconnectsAndTheNextCallBuildsAFreshScreen) {
  TForm* screen = fx.OpenModule();
  ASSERT_NE(screen, nullptr);
  fx.Focus("medFilial");
  fx.Type("0002");
  ASSERT_TRUE(fx.CloseForm(*screen));
  EXPECT_EQ(ScreenFixture::FormNamed("frmManCheckListAb"), nullptr);

  TForm* again = fx.OpenModule();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ScreenFixture::CountForms("frmManCheckListAb"), 1);
  EXPECT_EQ(fx.Find<TCustomEdit>("medFilial").Text(), "0001");
  EXPECT_TRUE(fx.Find<TNetConnection>("netManCHeckListAb").Connected());
  EXPECT_EQ(fx.Find<TDBGrid>("dbgSubGrupo").Columns()[2]->PickList().Count(), 5);
}

inline constexpr const char* kUnsavedQuestion = "Confirma gravação das alterações em edição ?";

struct UnsavedRowCase {
  const char* Name;
  const char* Typed;        // into the parameter cell of 0000000004 (Loading, stored 50)
  TModalResult Answer;
  bool FailTheSave;
  bool ScreenCloses;
  bool Saved;               // SetSubGrupo was called and the server took it
  TDataSetState RowAfter;   // while the screen stays open
};

class ClosingWithAnUnsavedRow : public Lifecycle, public ::testing::WithParamInterface<UnsavedRowCase> {};

TEST_P(ClosingWithAnUnsavedRow, AsksAndDoesWhatTheAnswerSays) {
  const UnsavedRowCase& c = GetParam();
  TForm* screen = fx.OpenModule();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 4));
  fx.Type(c.Typed);
  TDataSet& rows = fx.Find<TDataSet>("cdsSubGrupo");
  ASSERT_EQ(rows.State(), dsEdit);
  if (c.FailTheSave) fx.Server().InjectFault("SetSubGrupo", TestServer::Fault::StatusError, "Falha simulada", 1);
  fx.TakeTrace();
  fx.Answer(c.Answer);
  fx.CloseForm(*screen);
  const DialogTrace trace = fx.TakeTrace();
  ASSERT_FALSE(trace.Messages.empty());
  EXPECT_EQ(trace.Messages[0], kUnsavedQuestion);
  EXPECT_EQ(ScreenFixture::FormNamed("frmManCheckListAb") == nullptr, c.ScreenCloses);
  EXPECT_EQ(fx.Server().QueryText("SELECT CONFIGSUBGRUPO FROM SUBGRUPO_SERVICO WHERE CDSUBGRUPO = '0000000004'"),
            c.Saved ? "75.0" : "50.0");
  if (!c.ScreenCloses) {
    EXPECT_EQ(rows.State(), c.RowAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingWithAnUnsavedRow,
    ::testing::Values(
        UnsavedRowCase{"YesSavesAndCloses", "75", mrYes, false, true, true, dsBrowse},
        UnsavedRowCase{"NoDiscardsAndCloses", "75", mrNo, false, true, false, dsBrowse},
        UnsavedRowCase{"ClosingTheBoxKeepsTheScreenAndTheRow", "75", mrCancel, false, false, false, dsEdit},
        UnsavedRowCase{"YesWithARefusedValueKeepsTheScreenAndTheRow", "175", mrYes, false, false, false, dsEdit},
        UnsavedRowCase{"YesWithAFailedSaveKeepsTheScreen", "75", mrYes, true, false, false, dsBrowse}),
    [](const ::testing::TestParamInfo<UnsavedRowCase>& info) { return std::string(info.param.Name); });

TEST_F(Lifecycle, ClosingWithARowInEditThatChangesNothingAsksNothing) {
  TForm* screen = fx.OpenModule();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 2));
  fx.Type("2");
  ASSERT_EQ(fx.Find<TDataSet>("cdsSubGrupo").State(), dsEdit);
  fx.TakeTrace();
  ASSERT_TRUE(fx.CloseForm(*screen));
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
  EXPECT_EQ(ScreenFixture::FormNamed("frmManCheckListAb"), nullptr);
  EXPECT_TRUE(fx.Server().CallsOf("SetSubGrupo").empty());
}

TEST_F(Lifecycle, AFailedConnectionIsReportedAndTheScreenStillOpensOnce) {
  fx.Server().Stop();
  std::vector<TCursor> cursorWhenReported;
  fx.Dialogs().OnCall = [&](const TDialogCall& call) {
    if (call.Kind == TDialogCallKind::Exception) cursorWhenReported.push_back(Screen().Cursor());
  };
  TForm* screen = fx.OpenModule();
  fx.Dialogs().OnCall = nullptr;
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->Visible());
  EXPECT_EQ(fx.TakeTrace().Errors.size(), 1u);
  EXPECT_EQ(cursorWhenReported, std::vector<TCursor>{crHourGlass});
  EXPECT_EQ(Screen().Cursor(), crDefault);
  // The creation stopped at the connection: no pick list, no branch preset.
  EXPECT_EQ(fx.Find<TDBGrid>("dbgSubGrupo").Columns()[2]->PickList().Count(), 0);
  EXPECT_EQ(fx.Find<TCustomEdit>("medFilial").Text(), "");
  // With no service listed, the subgroup page and the record commands that add, change or
  // remove a row start unusable all the same.
  EXPECT_FALSE(fx.Find<TTabSheet>("tshSubGrupo").Enabled());
  EXPECT_FALSE(fx.Find<TMenuItem>("mnuSubGrupo").Enabled());
  auto& base = dynamic_cast<TfrmPadraoGrid&>(*screen);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("record command " + std::to_string(n));
    EXPECT_FALSE(base.RecordCommandItem(n)->Enabled());
    EXPECT_FALSE(base.RecordCommandButton(n)->Enabled());
  }
  // It is flagged: the next call shows it instead of building another.
  EXPECT_EQ(fx.OpenModule(), screen);
  EXPECT_EQ(ScreenFixture::CountForms("frmManCheckListAb"), 1);
}

TEST_F(Lifecycle, TheVariableProportionDialogIsModalAndBuiltAnewForEachOpening) {
  fx.OpenModule();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 3));  // 0000000003 of 0000000101, type "3"
  TCursor cursorWhileOpen = crDefault;
  bool screenTookInput = true;
  fx.WhileModal([&] {
    cursorWhileOpen = Screen().Cursor();
    screenTookInput = Application().AcceptsInput(ScreenFixture::FormNamed("frmManCheckListAb"));
  });
  fx.Key(VK_F9);
  EXPECT_EQ(cursorWhileOpen, crHourGlass);
  EXPECT_FALSE(screenTookInput);
  EXPECT_EQ(Screen().Cursor(), crDefault);
  EXPECT_EQ(ScreenFixture::FormNamed("frmPropSGProd"), nullptr);

  // Opened again for another subgroup: the dialog reads that subgroup's ranges.
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbNext));  // EXE 0000000201, first row 0000000006, type "3"
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 1));
  fx.Key(VK_F9);
  const auto reads = fx.Server().CallsOf("GetPropVarSg");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[1].Params[0].AsString(), "0000000201");
  EXPECT_EQ(reads[1].Params[1].AsString(), "0000000006");
}

// Only the entry the host looks up is exported; the rest of the module stays inside it.
TEST(ModuleObject, ExportsOnlyIniProc) {
  std::unique_ptr<FILE, int (*)(FILE*)> nm(popen("nm -D --defined-only " MAC_MODULE_PATH, "r"), pclose);
  ASSERT_NE(nm, nullptr);
  std::set<std::string> exported;
  char line[1024];
  while (fgets(line, sizeof line, nm.get())) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    // Functions and data of the module's own; the C++ runtime's unique globals are not.
    if (type == "T" || type == "D" || type == "B" || type == "R") exported.insert(name);
  }
  EXPECT_EQ(exported, std::set<std::string>{"IniProc"});
}

}  // namespace
}  // namespace mac::testing
