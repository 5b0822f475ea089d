// MAC03000's two pages against the real server: the list the base screen works on, when the
// subgroups are read, the enabling that follows page and edit state, the service grid's keys
// and the verify command.
#include <gtest/gtest.h>

#include <tuple>

#include "host/FrmPadraoGrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

// Shared accessors for the page tests. They look their component up by name on each call and hand
// back a reference, so they may be used only after OpenModule has built the screen.
class Pages : public ::testing::Test {
protected:
  // Inside the tests of this class this name hides the platform's global Screen(), so here it
  // means the module's form seen as its base class, which gives access to the record commands.
  TfrmPadraoGrid& Screen() { return dynamic_cast<TfrmPadraoGrid&>(*ScreenFixture::FormNamed("frmManCheckListAb")); }
  TDataSet& Services() { return fx.Find<TDataSet>("cdsServico"); }
  TDataSet& SubGroups() { return fx.Find<TDataSet>("cdsSubGrupo"); }
  // A running total: tests either clear the recorded calls first or compare growing counts, such
  // as 1, then 2 after a second read.
  std::size_t SubGroupReads() { return fx.Server().CallsOf("GetSubGrupo").size(); }
  TPageControl& PageControl() { return fx.Find<TPageControl>("pgcPadrao"); }
  // The subgroup codes the list holds, in order.
  std::vector<std::string> SubGroupCodes() {
    std::vector<std::string> codes;
    TDataSet& ds = SubGroups();
    // Records count from 1, and while row is in scope FieldByName reads the values of record r, so
    // the codes come out in list order.
    for (int r = 1; r <= ds.RecordCount(); ++r) {
      TDataSet::DisplayRecord row(ds, r);
      codes.push_back(ds.FieldByName("CDSUBGRUPO")->AsString());
    }
    return codes;
  }

  // GoogleTest builds a new test object for each test, so each one gets its own server, local
  // database and main window, and changes made to the data do not carry over.
  ScreenFixture fx{{.ServerSql = kCheckListFixture}};
};

// Goes to the subgroup page by its tab, back by the menu and there again by the menu, checking
// after each step which dataset dtsPadrao serves and how many reads were made.
TEST_F(Pages, SwitchingPagesRebindsTheDataSourceAndReadsSubgroupsOnlyForTheSubgroupPage) {
  fx.OpenModule();
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  auto& dtsPadrao = fx.Find<TDataSource>("dtsPadrao");
  EXPECT_EQ(dtsPadrao.DataSet(), &Services());
  // Drops the calls and dialogs that loading the services caused, so the counts below start at the
  // page switch.
  fx.Server().ClearCalls();
  fx.TakeTrace();

  ASSERT_TRUE(fx.PickPage("tshSubGrupo"));
  EXPECT_EQ(dtsPadrao.DataSet(), &SubGroups());
  EXPECT_TRUE(fx.Find<TMenuItem>("mnuSubGrupo").Checked());
  EXPECT_FALSE(fx.Find<TMenuItem>("mnuServico").Checked());
  // Fatal on purpose: the next line takes element 0, which exists only if a read was recorded.
  ASSERT_EQ(SubGroupReads(), 1u);
  const RecordedCall read = fx.Server().CallsOf("GetSubGrupo")[0];
  std::vector<std::string> args;
  for (const Variant& v : read.Params) args.push_back(v.AsString());
  // The sixth value is the current service, 0000000101, and the last is the flight's date as text.
  // This flight has no time of day, so the text ends after the year.
  EXPECT_EQ(args, (std::vector<std::string>{"0001", "0010", "4510", "0001", "0001", "0000000101", "10/03/2026"}));
  EXPECT_EQ(SubGroupCodes(), (std::vector<std::string>{"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"}));
  // The trace holds the kind of each busy indicator and -1 when it goes off. {0, -1} therefore
  // means one indicator of kind 0, shown and removed again.
  EXPECT_EQ(fx.TakeTrace().Busy, (std::vector<int>{0, -1}));

  ASSERT_TRUE(fx.ClickMenu("mnuServico"));
  EXPECT_EQ(PageControl().ActivePage(), &fx.Find<TTabSheet>("tshPadrao"));
  EXPECT_EQ(dtsPadrao.DataSet(), &Services());
  EXPECT_TRUE(fx.Find<TMenuItem>("mnuServico").Checked());
  EXPECT_FALSE(fx.Find<TMenuItem>("mnuSubGrupo").Checked());
  // Going back to the services costs no read, so the total stays at 1. Entering the subgroup page
  // again below raises it to 2: subgroups already held are not reused.
  EXPECT_EQ(SubGroupReads(), 1u);

  ASSERT_TRUE(fx.ClickMenu("mnuSubGrupo"));
  EXPECT_EQ(PageControl().ActivePage(), &fx.Find<TTabSheet>("tshSubGrupo"));
  EXPECT_EQ(dtsPadrao.DataSet(), &SubGroups());
  EXPECT_EQ(SubGroupReads(), 2u);
}

// TPB 1203 leaves in the afternoon: its date carries a time of day.
TEST(PagesAfternoonFlight, TheSubgroupReadSendsTheFlightsDateWithItsTime) {
  ScreenFixture fx({.ServerSql = kCheckListFixture});
  fx.OpenModule();
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "TPB", "1203", "GRU-SSA"));
  fx.Server().ClearCalls();
  ASSERT_TRUE(fx.PickPage("tshSubGrupo"));
  const auto reads = fx.Server().CallsOf("GetSubGrupo");
  ASSERT_EQ(reads.size(), 1u);
  // Guards the index 6 below, the last of the seven parameters.
  ASSERT_EQ(reads[0].Params.size(), 7u);
  // The date travels as text, not as a date value, so its format is part of what the server
  // receives.
  EXPECT_EQ(reads[0].Params[6].Type(), VarType::String);
  EXPECT_EQ(reads[0].Params[6].AsString(), "10/03/2026 14:30:00");
  TDataSet& subgroups = fx.Find<TDataSet>("cdsSubGrupo");
  ASSERT_EQ(subgroups.RecordCount(), 1);
  EXPECT_EQ(subgroups.FieldByName("CDSUBGRUPO")->AsString(), "0000000009");
}

TEST_F(Pages, TheTwoPageItemsHeadTheOperationMenu) {
  fx.OpenModule();
  const TMenuItem& operacao = *Screen().mnuOperacao;
  // At least three entries are needed, since the separator at index 2 is checked too.
  ASSERT_GE(operacao.Count(), 3);
  EXPECT_EQ(operacao.Items(0)->Name(), "mnuServico");
  EXPECT_EQ(operacao.Items(0)->Caption(), "Serviço");
  EXPECT_EQ(operacao.Items(1)->Name(), "mnuSubGrupo");
  EXPECT_EQ(operacao.Items(1)->Caption(), "Sub-Grupo");
  EXPECT_TRUE(operacao.Items(2)->IsLine());
  EXPECT_EQ(fx.Find<TTabSheet>("tshPadrao").Caption(), "Serviço");
  const TColumns& services = fx.Find<TDBGrid>("dbgPadrao").Columns();
  ASSERT_EQ(services.Count(), 4);
  // Field, title and width in display order. A width of -1 means the width is not checked, as for
  // SGCLASSE.
  const std::vector<std::tuple<std::string, std::string, int>> columns{
      {"CDARVPROD", "Código", 100}, {"NMPRODUTO", "Descrição", 200}, {"SGCLASSE", "Classe", -1},
      {"QTSERVPREVPROD", "Quantidade", 60}};
  for (int i = 0; i < 4; ++i) {
    const auto& [field, title, width] = columns[static_cast<std::size_t>(i)];
    SCOPED_TRACE(field);
    EXPECT_EQ(services[i]->FieldName(), field);
    EXPECT_EQ(services[i]->Title().Caption(), title);
    if (width > 0) {
      EXPECT_EQ(services[i]->Width(), width);
    }
  }
  EXPECT_EQ(fx.Find<TTabSheet>("tshSubGrupo").Caption(), "Sub-Grupo");
}

// Follows the read count through moves on both pages. On the subgroup page each move adds one (1,
// 2, 3); on the service page two moves leave it at 3.
TEST_F(Pages, MovesReadSubgroupsOnlyWhileTheSubgroupPageIsShown) {
  fx.OpenModule();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_EQ(SubGroupReads(), 1u);
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbNext));
  EXPECT_EQ(SubGroupReads(), 2u);
  // The second service has two subgroups of its own, so these codes show that the list was
  // replaced and not added to.
  EXPECT_EQ(SubGroupCodes(), (std::vector<std::string>{"0000000006", "0000000007"}));
  EXPECT_EQ(fx.Find<TDBText>("dbtNome").Text(), "Refeição executiva");
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbFirst));
  EXPECT_EQ(SubGroupReads(), 3u);
  EXPECT_EQ(SubGroupCodes().front(), "0000000001");

  ASSERT_TRUE(fx.PickPage("tshPadrao"));
  // Next and then prior: the record really changes twice, yet the total checked below must not
  // grow.
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbNext));
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbPrior));
  EXPECT_EQ(SubGroupReads(), 3u);
  // The navigator only moves: the services come from the leg's plan.
  EXPECT_FALSE(fx.Navigate("dbnPadrao", nbInsert));
  EXPECT_FALSE(fx.Navigate("dbnPadrao", nbDelete));
  EXPECT_EQ(Services().RecordCount(), 2);
}

// The first service's five subgroups are held when the second service becomes current and its read
// fails. The page switch is not undone, and the list still shows codes 1 to 5, which belong to the
// first service.
TEST_F(Pages, AFailingSubgroupReadLeavesThePageSwitchedAndTheOldSubgroupsShown) {
  fx.OpenModule();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.PickPage("tshPadrao"));
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbNext));
  fx.Server().InjectFault("GetSubGrupo", TestServer::Fault::Raise, "Subgrupos indisponíveis");
  fx.TakeTrace();
  // The result is not checked here; the test judges the switch by the trace and by the state of
  // the screen afterwards.
  fx.PickPage("tshSubGrupo");
  const DialogTrace trace = fx.TakeTrace();
  ASSERT_EQ(trace.Errors.size(), 1u);
  EXPECT_NE(trace.Errors[0].find("Subgrupos indisponíveis"), std::string::npos);
  // The closing -1 matters: the busy indicator must go off even when the read ends in an error.
  EXPECT_EQ(trace.Busy, (std::vector<int>{0, -1}));
  EXPECT_EQ(PageControl().ActivePage(), &fx.Find<TTabSheet>("tshSubGrupo"));
  EXPECT_EQ(fx.Find<TDataSource>("dtsPadrao").DataSet(), &SubGroups());
  EXPECT_TRUE(fx.Find<TMenuItem>("mnuSubGrupo").Checked());
  EXPECT_EQ(SubGroupCodes(), (std::vector<std::string>{"0000000001", "0000000002", "0000000003", "0000000004", "0000000005"}));
}

// Here the read fails on a move and not on a page switch. The service list stays on record 2 while
// the subgroup list still holds the rows of record 1.
TEST_F(Pages, AFailingSubgroupReadOnAMoveKeepsTheMoveAndThePreviousSubgroups) {
  fx.OpenModule();
  ASSERT_TRUE(fx.OpenSubGroups());
  fx.Server().InjectFault("GetSubGrupo", TestServer::Fault::StatusError, "Sem conexão com o banco");
  fx.TakeTrace();
  fx.Navigate("dbnPadrao", nbNext);
  EXPECT_EQ(fx.TakeTrace().Errors, std::vector<std::string>{"Sem conexão com o banco"});
  EXPECT_EQ(Services().RecNo(), 2);
  EXPECT_EQ(SubGroupCodes().front(), "0000000001");
}

// Walks through four states: nothing loaded, a loaded list without rows, a list with rows, and the
// list closed by going back into the filter. Only the third makes the page and its menu item
// usable.
TEST_F(Pages, SubgroupPageIsUsableExactlyWhileTheServiceListHasRows) {
  fx.OpenModule();
  auto& page = fx.Find<TTabSheet>("tshSubGrupo");
  auto& item = fx.Find<TMenuItem>("mnuSubGrupo");
  EXPECT_FALSE(page.Enabled());
  EXPECT_FALSE(item.Enabled());
  // LoadServices reports that the dataset is open, which is also true for a leg without services.
  // The emptiness therefore needs its own check on the next line.
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4512", "GRU-BSB"));
  ASSERT_TRUE(Services().IsEmpty());
  EXPECT_FALSE(page.Enabled());
  EXPECT_FALSE(item.Enabled());
  // Both ways in are tried, since the tab and the menu item are separate controls. The read count
  // of 0 then proves that neither attempt got through to the server.
  EXPECT_FALSE(fx.PickPage("tshSubGrupo"));
  EXPECT_FALSE(fx.ClickMenu("mnuSubGrupo"));
  EXPECT_EQ(SubGroupReads(), 0u);

  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  EXPECT_TRUE(page.Enabled());
  EXPECT_TRUE(item.Enabled());
  // Back in the filter the list is closed again.
  fx.Focus("MedVoo");
  EXPECT_FALSE(page.Enabled());
  EXPECT_FALSE(item.Enabled());
}

// One combination of page or edit state and fixed or free branch, with the enabling expected for
// it. The usable flags apply to the whole group of controls named beside them.
struct EnablingCase {
  const char* Name;
  bool BranchFixed;
  // The states build on each other: each one after ServicePage includes picking the subgroup page,
  // and SubgroupPosted first passes through editing.
  enum { ServicePage, SubgroupBrowse, SubgroupEditing, SubgroupPosted } State;
  bool Command2;      // "Alterar": as the base screen sets it
  bool FilterUsable;  // the controls of panFiltro and panFiliData
  bool BranchUsable;  // medFilial, lblFilial, btpFilial
};

// Does not derive from Pages, because the screen fixture needs the host context of the case and so
// has to be built inside the test body.
class PagesEnabling : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(PagesEnabling, CommandsPagesAndFilterFollowThePageAndTheEditState) {
  const EnablingCase& c = GetParam();
  // The context must be given at construction: the fixture passes it to the host before the module
  // is opened.
  ScreenFixture fx({.ServerSql = kCheckListFixture, .Context = BranchContext("0001", "Cozinha Guarulhos", c.BranchFixed)});
  fx.OpenModule();
  auto& screen = dynamic_cast<TfrmPadraoGrid&>(*ScreenFixture::FormNamed("frmManCheckListAb"));
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  if (c.State != EnablingCase::ServicePage) {
    ASSERT_TRUE(fx.PickPage("tshSubGrupo"));
  }
  if (c.State == EnablingCase::SubgroupEditing || c.State == EnablingCase::SubgroupPosted) {
    ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 2));
    // Typing into the selected cell is what puts the dataset into edit state; selecting the cell
    // alone is not relied on, hence the check that follows.
    fx.Type("7");
    ASSERT_EQ(fx.Find<TDataSet>("cdsSubGrupo").State(), dsEdit);
  }
  if (c.State == EnablingCase::SubgroupPosted) {
    // Enter comes before the save command, and the return to dsBrowse shows that the row was
    // posted.
    fx.Key(VK_RETURN);
    ASSERT_TRUE(fx.ClickMenu("mnuGravar"));
    ASSERT_EQ(fx.Find<TDataSet>("cdsSubGrupo").State(), dsBrowse);
  }

  const bool onServicePage = c.State == EnablingCase::ServicePage;
  const bool editing = c.State == EnablingCase::SubgroupEditing;
  // Commands 1 and 3 stay disabled in every case and only command 2 varies. Commands count from 1
  // and the vector from 0, so command 2 is read from commands[1].
  const std::vector<bool> commands{false, c.Command2, false};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("record command " + std::to_string(n));
    EXPECT_EQ(screen.RecordCommandItem(n)->Enabled(), commands[static_cast<std::size_t>(n - 1)]);
    // Menu item and button of one command must agree, whatever the state.
    EXPECT_EQ(screen.RecordCommandButton(n)->Enabled(), screen.RecordCommandItem(n)->Enabled());
  }
  EXPECT_TRUE(fx.Find<TTabSheet>("tshSubGrupo").Enabled());
  EXPECT_TRUE(fx.Find<TMenuItem>("mnuSubGrupo").Enabled());
  // An open edit locks the way back to the services, while the subgroup page itself remains
  // enabled.
  EXPECT_EQ(fx.Find<TTabSheet>("tshPadrao").Enabled(), !editing);
  EXPECT_EQ(fx.Find<TMenuItem>("mnuServico").Enabled(), !editing);
  for (const char* name : {"panFiliData", "depData", "lblData", "lblCiaVooTrecho", "medCia", "btpCia", "MedVoo",
                           "btpVoo", "cbbTrecho"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fx.Find<TControl>(name).Enabled(), c.FilterUsable);
  }
  // Checked apart from the rest of the filter because a fixed branch disables these three even
  // when the other filter controls are usable.
  for (const char* name : {"medFilial", "lblFilial", "btpFilial"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fx.Find<TControl>(name).Enabled(), c.BranchUsable);
  }
  // The branch name is display only whatever the state.
  EXPECT_FALSE(fx.Find<TControl>("edtFilial").Enabled());
  // Compares two conditions, so it checks both directions: the services are bound on the service
  // page and are not bound in the other states.
  EXPECT_EQ(fx.Find<TDataSource>("dtsPadrao").DataSet() == &fx.Find<TDataSet>("cdsServico"), onServicePage);
}

// The four states, each with a free and with a fixed branch. BranchUsable is true only when the
// branch is free and no row is being edited.
INSTANTIATE_TEST_SUITE_P(
    EveryState, PagesEnabling,
    ::testing::Values(EnablingCase{"ServicePage", false, EnablingCase::ServicePage, false, true, true},
                      EnablingCase{"ServicePageFixedBranch", true, EnablingCase::ServicePage, false, true, false},
                      EnablingCase{"SubgroupBrowse", false, EnablingCase::SubgroupBrowse, true, true, true},
                      EnablingCase{"SubgroupBrowseFixedBranch", true, EnablingCase::SubgroupBrowse, true, true, false},
                      EnablingCase{"SubgroupEditing", false, EnablingCase::SubgroupEditing, false, false, false},
                      EnablingCase{"SubgroupEditingFixedBranch", true, EnablingCase::SubgroupEditing, false, false,
                                   false},
                      EnablingCase{"SubgroupPosted", false, EnablingCase::SubgroupPosted, true, true, true},
                      EnablingCase{"SubgroupPostedFixedBranch", true, EnablingCase::SubgroupPosted, true, true,
                                   false}),
    [](const ::testing::TestParamInfo<EnablingCase>& info) { return std::string(info.param.Name); });

// Runs the verify command twice on the service page: once with the filter that loaded the list,
// once with an airline changed behind the user's input.
TEST_F(Pages, VerifyReloadsTheServicesWithTheFilterAsItStands) {
  fx.OpenModule();
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  // Leaves record 1, so that finding RecNo 1 after the command shows that the list was loaded anew
  // and not left as it was.
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbLast));
  fx.Server().ClearCalls();
  fx.TakeTrace();
  ASSERT_TRUE(fx.ClickMenu("mnuVerificar"));
  ASSERT_EQ(fx.Server().Calls().size(), 1u);
  const RecordedCall call = fx.Server().Calls()[0];
  EXPECT_EQ(call.Method, "GetServico");
  EXPECT_EQ(call.Params[3].AsString(), "0001");
  EXPECT_EQ(Services().RecNo(), 1);
  // Verify shows busy kind 1, whereas a page switch shows kind 0.
  EXPECT_EQ(fx.TakeTrace().Busy, (std::vector<int>{1, -1}));

  // Nothing is checked first: an airline without passengers that day goes to the server as it is.
  fx.Find<TCustomEdit>("medCia").SetText("VRD");
  // The text was set directly, without the focus changes and keys LoadServices uses. With the new
  // airline, parameters 2 and 3 go out empty, although parameter 3 was "0001" in the call before.
  ASSERT_TRUE(fx.ClickMenu("mnuVerificar"));
  const RecordedCall unchecked = fx.Server().Calls().back();
  EXPECT_EQ(unchecked.Params[1].AsString(), "VRD");
  EXPECT_EQ(unchecked.Params[2].AsString(), "");
  EXPECT_EQ(unchecked.Params[3].AsString(), "");
  EXPECT_TRUE(Services().IsEmpty());
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
}

TEST_F(Pages, VerifyOnTheSubgroupPageReadsTheCurrentServicesSubgroupsAgain) {
  fx.OpenModule();
  ASSERT_TRUE(fx.OpenSubGroups());
  // Changes the stored value behind the screen's back. The 9 found at the end can only come from a
  // new read, not from the rows already held.
  fx.Server().Execute("UPDATE SUBGRUPO_SERVICO SET CONFIGSUBGRUPO = 9 WHERE CDSUBGRUPO = '0000000002';");
  fx.Server().ClearCalls();
  fx.TakeTrace();
  ASSERT_TRUE(fx.Key(VK_F5));
  EXPECT_EQ(fx.Server().CallsOf("GetSubGrupo").size(), 1u);
  // The total is 1 as well, so the services were not read along with the subgroups.
  EXPECT_EQ(fx.Server().Calls().size(), 1u);
  EXPECT_EQ(fx.TakeTrace().Busy, (std::vector<int>{1, -1}));
  // Moves to the changed row first, because FieldByName reads from the current record.
  ASSERT_TRUE(SubGroups().Locate("CDSUBGRUPO", Variant("0000000002")));
  EXPECT_EQ(SubGroups().FieldByName("CONFIGSUBGRUPO")->AsFloat(), 9.0);
}

// The error must reach the host unchanged, the busy indicator must go off, and the two services
// loaded before must still be there.
TEST_F(Pages, AFailingVerifyKeepsTheListAndReachesTheHost) {
  fx.OpenModule();
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  fx.Server().InjectFault("GetServico", TestServer::Fault::StatusError, "Leitura recusada");
  fx.TakeTrace();
  fx.ClickMenu("mnuVerificar");
  const DialogTrace trace = fx.TakeTrace();
  EXPECT_EQ(trace.Errors, std::vector<std::string>{"Leitura recusada"});
  EXPECT_EQ(trace.Busy, (std::vector<int>{1, -1}));
  EXPECT_EQ(Services().RecordCount(), 2);
}

// One key press and whether it should get past the screen's handlers. IsChar selects the character
// route, which ignores Shift; otherwise Key is sent as a key-down with Shift.
struct GridKeyCase {
  const char* Name;
  bool IsChar;
  Word Key;
  TShiftState Shift;
  bool Passes;
};

// Combines the accessors and fixture of Pages with a parameter, which WithParamInterface adds
// without a second test base class.
class ServiceGridKeys : public Pages, public ::testing::WithParamInterface<GridKeyCase> {};

// What reaches the grid after the screen's key handlers: they take the base screen's place
// and call it first, so the key the grid's own handling receives is what they leave.
TEST_P(ServiceGridKeys, OnlyEnterAndNavigationReachTheGrid) {
  const GridKeyCase& c = GetParam();
  fx.OpenModule();
  // Also puts the focus on dbgPadrao as its last step; the keys below go to the focused control.
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  const bool reached = c.IsChar ? fx.CharReachesGrid("dbgPadrao", c.Key) : fx.KeyReachesGrid("dbgPadrao", c.Key, c.Shift);
  EXPECT_EQ(reached, c.Passes);
  // Whatever the key did, both services must remain, which matters most for the Delete cases.
  EXPECT_EQ(Services().RecordCount(), 2);
}

// Delete and Backspace appear with modifiers too, because the shift state reaches the handler
// separately from the key and a check for the plain key alone would let the combinations by.
INSTANTIATE_TEST_SUITE_P(
    Keys, ServiceGridKeys,
    ::testing::Values(GridKeyCase{"Letter", true, 'a', {}, false}, GridKeyCase{"Digit", true, '7', {}, false},
                      GridKeyCase{"Blank", true, ' ', {}, false}, GridKeyCase{"Enter", true, '\r', {}, true},
                      GridKeyCase{"Backspace", false, VK_BACK, {}, false},
                      GridKeyCase{"Delete", false, VK_DELETE, {}, false},
                      GridKeyCase{"ShiftDelete", false, VK_DELETE, {ssShift}, false},
                      GridKeyCase{"CtrlDelete", false, VK_DELETE, {ssCtrl}, false},
                      GridKeyCase{"CtrlBackspace", false, VK_BACK, {ssCtrl}, false},
                      GridKeyCase{"Down", false, VK_DOWN, {}, true}),
    [](const ::testing::TestParamInfo<GridKeyCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace mac::testing
