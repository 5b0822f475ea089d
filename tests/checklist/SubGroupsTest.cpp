// Editing the proportion rule of MAC03000's subgroups against the real server: the type pick
// list, the parameter's button, the key rules, the checks before a post, the save after it,
// and the opening of the variable-proportion dialog.
#include <gtest/gtest.h>

#include <optional>

#include "host/CheckResultServ.h"
#include "host/NetConnection.h"
#include "platform/data/ClientDataSet.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/DBGrids.h"
#include "server/Mac03000Methods.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

// Serves two comparisons: the pick list's contents, and the texts shown down the rows of service
// 0000000101. One vector can do both because that service's subgroups have a different type each,
// in the same order as the list, so changing either order breaks the other check.
const std::vector<std::string> kTypeTexts{"1 por Pax", "Prop. Fixa", "Prop. Variável", "Loading", "Qtde. Fixa"};

// Rows of AZL 4510's ECO service 0000000101 in kCheckListFixture, in the grid's order.
enum Row { kSG1 = 1, kSG2, kSG3, kSG4, kSG5 };

// Each test gets its own object of this class, and with it a new server, database and open module,
// so what one test saves is not seen by the next. The accessors look the components up again on
// each call, and the tests work on the screen through fx.
class SubGroups : public ::testing::Test {
protected:
  // The body can use fx although it is declared last, since members are initialised before the
  // constructor body runs. A module that failed to open shows up at the first Find, which raises
  // when the component is missing.
  SubGroups() { fx.OpenModule(); }

  TDBGrid& Grid() { return fx.Find<TDBGrid>("dbgSubGrupo"); }
  TClientDataSet& Data() { return fx.Find<TClientDataSet>("cdsSubGrupo"); }
  // The index found goes straight into Columns(), so the field has to be one that the grid shows
  // as a column.
  TColumn& Column(const char* field) { return *Grid().Columns()[Grid().Columns().IndexOfField(field)]; }
  std::string Field(const char* name) { return Data().FieldByName(name)->AsString(); }

  // Picks the type as a user would: the cell has to be current before its pick list can be chosen
  // from. The row is left in edit, not posted. A failed ASSERT here leaves just this helper; the
  // calling test is marked failed but keeps running.
  void SetType(int row, const std::string& text) {
    ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "IDPROPSGPROD", row));
    ASSERT_TRUE(fx.Choose("dbgSubGrupo", text));
  }
  // Enter hands the typed text over to the field; posting the row is a separate step. The results
  // of Type and Key are not asserted because some tests type text that is meant to be refused, as
  // "1.000" is, and an event that raises returns false.
  void TypeParameter(int row, const std::string& value) {
    ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", row));
    fx.Type(value);
    fx.Key(VK_RETURN);
  }
  // Goes through the screen's own command rather than the data set, so its checks and the save
  // that follows are part of what is tested. The result is ignored because refused posts are among
  // the expected outcomes.
  void Post() { fx.ClickMenu("mnuGravar"); }

  // What the server holds for a subgroup of service 0000000101: its type and parameter, as another user reads
  // them through a connection of its own.
  std::pair<std::string, std::optional<double>> Stored(const std::string& subgroup) {
    // A separate connection keeps the screen's own rows out of the answer: a value that was
    // changed on screen but not saved cannot pass for a stored one.
    TNetConnection other(nullptr);
    other.SetServerName(rdm::kServerName);
    other.SetHost(fx.Server().Host());
    other.SetPort(fx.Server().Port());
    other.SetThrowException(false);
    // The parameters are fixed to service 0000000101, so this finds 0000000001 to 0000000005 but
    // not 0000000006 or 0000000007, which belong to the next service.
    const TServerData data = CheckResultServ(
        other.AppServer().Call(rdm::GetSubGrupo, {"0001", "0010", "4510", "0001", "0001", "0000000101", "10/03/2026"}), true, 0);
    const DataPacket& p = data.Packet();
    for (const PacketRow& r : p.Rows)
      if (r[p.FieldIndex("CDSUBGRUPO")].AsString() == subgroup) {
        // Null and zero are kept apart: a Loading of "0" has to come back as 0.0, while a variable
        // proportion without a parameter comes back as nullopt.
        const Variant& param = r[p.FieldIndex("CONFIGSUBGRUPO")];
        return {r[p.FieldIndex("IDPROPSGPROD")].AsString(),
                param.IsNull() ? std::nullopt : std::optional<double>(param.AsFloat())};
      }
    // The failure is not fatal, so the caller goes on with an empty type and no parameter, and its
    // own comparison will usually fail as well.
    ADD_FAILURE() << "no subgroup " << subgroup << " on the server";
    return {};
  }

  ScreenFixture fx{{.ServerSql = kCheckListFixture}};
};

TEST_F(SubGroups, GridShowsItsFourColumnsInDesignOrder) {
  const TColumns& columns = Grid().Columns();
  ASSERT_EQ(columns.Count(), 4);
  // A width of -1 marks a column whose width is not checked; the loop compares positive widths
  // alone.
  const std::vector<std::pair<std::string, int>> expected{
      {"CDARVPROD", -1}, {"NMPRODUTO", 200}, {"IDPROPSGPROD", 80}, {"CONFIGSUBGRUPO", 70}};
  const std::vector<std::string> titles{"Código", "Descrição", "Proporção", "Configuração"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(columns[i]->FieldName(), expected[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(columns[i]->Title().Caption(), titles[static_cast<std::size_t>(i)]);
    if (expected[static_cast<std::size_t>(i)].second > 0) {
      EXPECT_EQ(columns[i]->Width(), expected[static_cast<std::size_t>(i)].second);
    }
  }
  // The sets are compared whole, so an option too many fails the test just as a missing one does.
  EXPECT_EQ(Grid().Options(), (TDBGridOptions{dgEditing, dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                              dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit}));
}

TEST_F(SubGroups, PickListHoldsTheFiveTypesAfterCreationAndFollowsTheLoads) {
  // No service has been loaded at this point: the texts are there from the creation of the form.
  EXPECT_EQ(Column("IDPROPSGPROD").PickList().List(), kTypeTexts);
  // This leg loads services but no subgroups. The list of types then has to be empty and the
  // button plain, and the later load of 4510 has to fill the list again, which shows that it
  // follows each load rather than being set once.
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4512", "BSB-MAO"));
  ASSERT_TRUE(fx.PickPage("tshSubGrupo"));
  ASSERT_TRUE(Data().IsEmpty());
  EXPECT_TRUE(Column("IDPROPSGPROD").PickList().Empty());
  EXPECT_EQ(Column("CONFIGSUBGRUPO").ButtonStyle(), cbsAuto);
  ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
  ASSERT_TRUE(fx.PickPage("tshSubGrupo"));
  EXPECT_EQ(Column("IDPROPSGPROD").PickList().List(), kTypeTexts);
}

TEST_F(SubGroups, TypeIsShownAsItsCatalogueText) {
  ASSERT_TRUE(fx.OpenSubGroups());
  std::vector<std::string> shown;
  for (int r = 1; r <= Data().RecordCount(); ++r) {
    // The loop does not move the cursor itself. The scoped object makes Text() answer for record
    // r, so it has to live until the text has been read.
    TDataSet::DisplayRecord row(Data(), r);
    shown.push_back(Data().FieldByName("IDPROPSGPROD")->Text());
  }
  EXPECT_EQ(shown, kTypeTexts);
}

TEST_F(SubGroups, EllipsisShowsExactlyOnVariableRows) {
  ASSERT_TRUE(fx.OpenSubGroups());
  // The reference is kept through the whole test, so each check reads the same column's style
  // again after the cursor has moved.
  auto& button = Column("CONFIGSUBGRUPO");
  EXPECT_EQ(button.ButtonStyle(), cbsAuto);  // 0000000001, type "1"
  // Starts from row 1 with the focus in the grid, so that two Down keys end on 0000000003. The
  // style has to follow keyboard moves, not just clicks.
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "NMPRODUTO", kSG1));
  fx.Key(VK_DOWN);
  fx.Key(VK_DOWN);
  ASSERT_EQ(Field("CDSUBGRUPO"), "0000000003");
  EXPECT_EQ(button.ButtonStyle(), cbsEllipsis);
  fx.Key(VK_DOWN);
  EXPECT_EQ(button.ButtonStyle(), cbsAuto);
  // EXE 0000000201 starts with a variable subgroup.
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbNext));
  // Here the current subgroup changed because another service was read, not because of a move
  // within the list. The button has to be updated on that path too.
  ASSERT_EQ(Field("CDSUBGRUPO"), "0000000006");
  EXPECT_EQ(button.ButtonStyle(), cbsEllipsis);
}

TEST_F(SubGroups, PickingTheVariableTypeShowsTheEllipsisBeforeThePost) {
  ASSERT_TRUE(fx.OpenSubGroups());
  // 0000000002 is stored as type "2" with parameter 2. Picking the new type has to change the
  // code, empty the parameter and switch the button while the row is still in edit.
  SetType(kSG2, "Prop. Variável");
  EXPECT_EQ(Data().State(), dsEdit);
  EXPECT_EQ(Field("IDPROPSGPROD"), "3");
  EXPECT_TRUE(Data().FieldByName("CONFIGSUBGRUPO")->IsNull());
  EXPECT_EQ(Column("CONFIGSUBGRUPO").ButtonStyle(), cbsEllipsis);
}

TEST_F(SubGroups, PickingLoadingEmptiesTheParameterAndThePostIsRefused) {
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.Navigate("dbnPadrao", nbNext));  // EXE 0000000201: 0000000006 type "3", 0000000007 type "2" with 50
  // A plain 2 is used because the kSG names stand for rows of the first service. The old
  // parameter, 50, would be a valid Loading between 0 and 100, so the refusal proves that picking
  // a type drops the old value instead of reading it as a percentage.
  SetType(2, "Loading");
  EXPECT_TRUE(Data().FieldByName("CONFIGSUBGRUPO")->IsNull());
  fx.TakeTrace();
  fx.Server().ClearCalls();
  Post();
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{"Valor de Loading deve ser informado."});
  EXPECT_EQ(Data().State(), dsEdit);
  EXPECT_TRUE(Grid().Focused());
  ASSERT_NE(Grid().SelectedField(), nullptr);
  EXPECT_EQ(Grid().SelectedField()->FieldName(), "CONFIGSUBGRUPO");
  // The screen refuses the row by itself: nothing is sent to the server.
  EXPECT_TRUE(fx.Server().CallsOf("SetSubGrupo").empty());
}

// Describes one of three outcomes. With Refusal, the screen stops the post and the row stays in
// edit. With ServerRefusal, the row posts but the save fails and is undone. With neither, Saved is
// what the server must hold afterwards, where nullopt means a null parameter.
struct PostCase {
  const char* Name;
  const char* Type;       // the text picked in the type column
  const char* Parameter;  // typed into the parameter cell; null: left empty
  const char* Refusal;    // the screen's own refusal; null: the row posts
  std::optional<double> Saved;
  const char* ServerRefusal = nullptr;  // the server's refusal of the posted row: a failed save
};

class SubGroupPost : public SubGroups, public ::testing::WithParamInterface<PostCase> {};

TEST_P(SubGroupPost, ChecksTheParameterByTypeThenSavesTheRow) {
  const PostCase& c = GetParam();
  ASSERT_TRUE(fx.OpenSubGroups());
  // The row starts as "Prop. Fixa" with 2. The case that picks the same type again and types
  // nothing still expects the refusal for a missing value, so picking a type empties the parameter
  // even when the type does not change.
  SetType(kSG2, c.Type);
  if (c.Parameter) TypeParameter(kSG2, c.Parameter);
  // Away from the parameter, on the same row: a refusal brings the user back to it before
  // its message is shown.
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "NMPRODUTO", kSG2));
  ASSERT_EQ(Data().State(), dsEdit);
  std::vector<std::string> selectedWhenShown;
  // Runs while the message is being shown and notes the selected field at that moment; a check
  // after Post() could not tell whether the cursor moved before or after the message. A grid
  // without the focus is noted as an empty string, which fails the comparison.
  fx.Dialogs().OnCall = [&](const TDialogCall& call) {
    if (call.Kind != TDialogCallKind::MessageBox) return;
    const TField* selected = Grid().SelectedField();
    selectedWhenShown.push_back(selected && Grid().Focused() ? selected->FieldName() : "");
  };
  // Drops the busy calls and server calls left from loading the services, so that the counts below
  // cover the post alone.
  fx.TakeTrace();
  fx.Server().ClearCalls();
  Post();
  // The handler refers to local variables of this test while fx outlives them, so it is removed
  // before they go out of scope.
  fx.Dialogs().OnCall = nullptr;
  const DialogTrace trace = fx.TakeTrace();
  if (c.Refusal) {
    EXPECT_EQ(trace.Messages, std::vector<std::string>{c.Refusal});
    EXPECT_EQ(selectedWhenShown, std::vector<std::string>{"CONFIGSUBGRUPO"});
    EXPECT_EQ(Data().State(), dsEdit);
    EXPECT_TRUE(fx.Server().CallsOf("SetSubGrupo").empty());
    EXPECT_EQ(Stored("0000000002"), (std::pair<std::string, std::optional<double>>{"2", 2.0}));
    return;
  }
  // One BusyOn of kind 1 and one BusyOff, for failed saves as well: the indicator has to be
  // switched off on the error path too.
  EXPECT_EQ(trace.Busy, (std::vector<int>{1, -1}));
  if (c.ServerRefusal) {
    // The failed save puts back what the server holds.
    EXPECT_EQ(trace.Errors, std::vector<std::string>{c.ServerRefusal});
    EXPECT_EQ(Data().State(), dsBrowse);
    EXPECT_EQ(Data().ChangeCount(), 0);
    EXPECT_EQ(Field("IDPROPSGPROD"), "2");
    EXPECT_EQ(Data().FieldByName("CONFIGSUBGRUPO")->AsFloat(), 2.0);
    // One call shows that the refusal came from the server; the screen let the row through.
    EXPECT_EQ(fx.Server().CallsOf("SetSubGrupo").size(), 1u);
    EXPECT_EQ(Stored("0000000002"), (std::pair<std::string, std::optional<double>>{"2", 2.0}));
    return;
  }
  EXPECT_EQ(trace.Messages, std::vector<std::string>{});
  EXPECT_EQ(Data().State(), dsBrowse);
  EXPECT_EQ(Data().ChangeCount(), 0);
  ASSERT_EQ(fx.Server().CallsOf("SetSubGrupo").size(), 1u);
  const auto stored = Stored("0000000002");
  // The case holds the type's text and not its code, so the stored code is compared with the one
  // on screen.
  EXPECT_EQ(stored.first, Field("IDPROPSGPROD"));
  EXPECT_EQ(stored.second, c.Saved);
}

// For Loading, 0 and 100 are accepted while -1 and 100,5 are refused, so both bounds are
// inclusive. "37,5" is typed with the decimal comma and stored as 37.5. Each Name becomes part of
// a test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ByType, SubGroupPost,
    ::testing::Values(
        PostCase{"LoadingEmpty", "Loading", nullptr, "Valor de Loading deve ser informado.", std::nullopt},
        PostCase{"LoadingZero", "Loading", "0", nullptr, 0.0},
        PostCase{"LoadingHundred", "Loading", "100", nullptr, 100.0},
        PostCase{"LoadingFraction", "Loading", "37,5", nullptr, 37.5},
        PostCase{"LoadingAboveHundred", "Loading", "100,5", "Valor de Loading deve estar entre 0 e 100", std::nullopt},
        PostCase{"LoadingNegative", "Loading", "-1", "Valor de Loading deve estar entre 0 e 100", std::nullopt},
        PostCase{"FixedProportionEmpty", "Prop. Fixa", nullptr, "Quantidade deve ser informada.", std::nullopt},
        // The screen sets no bound for a proportion or a quantity: the server refuses 1:0 and
        // below, and a quantity below zero, and the save fails with its message.
        PostCase{"FixedProportionZero", "Prop. Fixa", "0", nullptr, std::nullopt,
                 "Sub-grupo 0000000002 do serviço 0000000101: Proporção fixa deve ser maior que zero (0).\n"
                 "Nada foi gravado: o valor anterior foi restaurado."},
        PostCase{"FixedProportionNegative", "Prop. Fixa", "-2", nullptr, std::nullopt,
                 "Sub-grupo 0000000002 do serviço 0000000101: Proporção fixa deve ser maior que zero (-2).\n"
                 "Nada foi gravado: o valor anterior foi restaurado."},
        PostCase{"FixedProportionOne", "Prop. Fixa", "1", nullptr, 1.0},
        PostCase{"FixedQuantityEmpty", "Qtde. Fixa", nullptr, "Quantidade deve ser informada.", std::nullopt},
        PostCase{"FixedQuantityZero", "Qtde. Fixa", "0", nullptr, 0.0},
        PostCase{"FixedQuantityNegative", "Qtde. Fixa", "-3", nullptr, std::nullopt,
                 "Sub-grupo 0000000002 do serviço 0000000101: Quantidade fixa não pode ser negativa (-3).\n"
                 "Nada foi gravado: o valor anterior foi restaurado."},
        PostCase{"FixedQuantityTwelve", "Qtde. Fixa", "12", nullptr, 12.0},
        PostCase{"PerPassengerEmpty", "1 por Pax", nullptr, nullptr, std::nullopt},
        PostCase{"VariableEmpty", "Prop. Variável", nullptr, nullptr, std::nullopt}),
    [](const ::testing::TestParamInfo<PostCase>& info) { return std::string(info.param.Name); });

// The edit begins with the typing itself: no Enter follows, and the text equals the stored 2.
TEST_F(SubGroups, TypingTheStoredParameterAgainPutsTheRowIntoEdit) {
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kSG2));
  fx.Type("2");
  EXPECT_EQ(Data().State(), dsEdit);
}

// With the decimal comma of the format settings, a point is no decimal separator: "1.000" is
// no number, rather than one.
TEST_F(SubGroups, AParameterWithAThousandsPointIsRefusedAsNoNumber) {
  ASSERT_TRUE(fx.OpenSubGroups());
  fx.TakeTrace();
  TypeParameter(kSG2, "1.000");
  EXPECT_EQ(fx.TakeTrace().Errors, std::vector<std::string>{"'1.000' não é um valor numérico válido"});
  // The refused text does not reach the field, which still holds 2, so the Post() that follows
  // leaves the stored row as it was.
  EXPECT_EQ(Field("CONFIGSUBGRUPO"), "2");
  Post();
  EXPECT_EQ(Stored("0000000002"), (std::pair<std::string, std::optional<double>>{"2", 2.0}));
}

// The counterpart of typing the stored value again: the row goes into edit, but posting it
// produces no change and so no call. The calls need no clearing first, because loading the
// subgroups does not save anything.
TEST_F(SubGroups, PostingARowThatChangesNothingSendsNothing) {
  ASSERT_TRUE(fx.OpenSubGroups());
  TypeParameter(kSG2, "2");
  Post();
  EXPECT_EQ(Data().State(), dsBrowse);
  EXPECT_TRUE(fx.Server().CallsOf("SetSubGrupo").empty());
}

TEST_F(SubGroups, ASaveSendsOnlyTheChangedRow) {
  ASSERT_TRUE(fx.OpenSubGroups());
  TypeParameter(kSG4, "75");
  Post();
  const auto applies = fx.Server().CallsOf("SetSubGrupo");
  ASSERT_EQ(applies.size(), 1u);
  ASSERT_EQ(applies[0].Params.size(), 1u);
  const DeltaPacket& delta = applies[0].Params[0].AsDelta();
  // Five subgroups are loaded, yet the delta holds the edited row alone. Its New values include
  // the subgroup's code although just the parameter changed from 50 to 75, so the changed row can
  // be identified.
  ASSERT_EQ(delta.Changes.size(), 1u);
  EXPECT_EQ(delta.Changes[0].Op, ChangeOp::Update);
  EXPECT_EQ(delta.Changes[0].New[delta.FieldIndex("CDSUBGRUPO")].AsString(), "0000000004");
  EXPECT_EQ(Stored("0000000004"), (std::pair<std::string, std::optional<double>>{"4", 75.0}));
}

TEST_F(SubGroups, AFailedSaveRestoresTheRowAndItsButtonAndReachesTheHost) {
  ASSERT_TRUE(fx.OpenSubGroups());
  // The fault has to be in place before the post. It makes the save fail with this text although 8
  // is a valid fixed quantity, so neither the screen's checks nor the server's rules cause the
  // failure.
  fx.Server().InjectFault("SetSubGrupo", TestServer::Fault::StatusError, "Gravação recusada");
  SetType(kSG3, "Qtde. Fixa");
  TypeParameter(kSG3, "8");
  // The button has to be plain before the save; otherwise the ellipsis expected at the end would
  // prove nothing about the restore.
  ASSERT_EQ(Column("CONFIGSUBGRUPO").ButtonStyle(), cbsAuto);
  fx.TakeTrace();
  Post();
  const DialogTrace trace = fx.TakeTrace();
  // The message joins the server's text and the line that tells the user the old value is back.
  EXPECT_EQ(trace.Errors, std::vector<std::string>{"Gravação recusada\nNada foi gravado: o valor anterior foi restaurado."});
  EXPECT_EQ(trace.Busy, (std::vector<int>{1, -1}));
  EXPECT_EQ(Data().State(), dsBrowse);
  EXPECT_EQ(Data().ChangeCount(), 0);
  // The cursor is still on the edited row after the restore, so the checks below read 0000000003
  // and not the first row.
  EXPECT_EQ(Field("CDSUBGRUPO"), "0000000003");
  EXPECT_EQ(Field("IDPROPSGPROD"), "3");
  EXPECT_TRUE(Data().FieldByName("CONFIGSUBGRUPO")->IsNull());
  EXPECT_EQ(Column("CONFIGSUBGRUPO").ButtonStyle(), cbsEllipsis);
  EXPECT_EQ(Stored("0000000003").first, "3");
}

TEST_F(SubGroups, CancellingAnEditBringsTheButtonBackWithTheCode) {
  ASSERT_TRUE(fx.OpenSubGroups());
  SetType(kSG3, "Prop. Fixa");
  ASSERT_EQ(Column("CONFIGSUBGRUPO").ButtonStyle(), cbsAuto);
  // Cancelling changes the code back without moving to another row, so the button cannot rely on a
  // row change to be updated.
  fx.ClickMenu("mnuCancelar");
  EXPECT_EQ(Data().State(), dsBrowse);
  EXPECT_EQ(Field("IDPROPSGPROD"), "3");
  EXPECT_EQ(Column("CONFIGSUBGRUPO").ButtonStyle(), cbsEllipsis);
}

// Covers both ends of a move with an edit under way: 75 is saved and the next service is read, 150
// is refused and everything stays where it was.
struct MoveCase {
  const char* Name;
  const char* Parameter;  // typed into 0000000004's parameter cell (type "4", 50) before the move
  const char* Refusal;    // null: the row is saved and the move goes on
};

class SubGroupEditOnMove : public SubGroups, public ::testing::WithParamInterface<MoveCase> {};

// Moving to another service reads its subgroups over the list: the row being edited is
// posted first, with its checks, or the move does not happen.
TEST_P(SubGroupEditOnMove, TheNavigatorPostsTheEditInProgressBeforeReadingTheNextService) {
  const MoveCase& c = GetParam();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kSG4));
  // No Enter follows, so the text is still being typed when the navigator is pressed. The move has
  // to take it over as well as post the row.
  fx.Type(c.Parameter);
  ASSERT_EQ(Data().State(), dsEdit);
  fx.TakeTrace();
  fx.Server().ClearCalls();
  fx.Navigate("dbnPadrao", nbNext);
  const DialogTrace trace = fx.TakeTrace();
  TDataSet& services = fx.Find<TDataSet>("cdsServico");
  if (c.Refusal) {
    EXPECT_EQ(trace.Messages, std::vector<std::string>{c.Refusal});
    EXPECT_EQ(services.RecNo(), 1);
    EXPECT_EQ(Data().State(), dsEdit);
    EXPECT_EQ(Field("CDSUBGRUPO"), "0000000004");
    EXPECT_TRUE(fx.Server().CallsOf("SetSubGrupo").empty());
    // The refusal comes before the next service's subgroups are requested. This check has to stand
    // before Stored(), which itself reads through GetSubGrupo.
    EXPECT_TRUE(fx.Server().CallsOf("GetSubGrupo").empty());
    EXPECT_EQ(Stored("0000000004"), (std::pair<std::string, std::optional<double>>{"4", 50.0}));
    return;
  }
  EXPECT_EQ(trace.Messages, std::vector<std::string>{});
  // std::stod does not follow the application's decimal comma, so a parameter that is expected to
  // be saved here has to be a whole number such as "75".
  EXPECT_EQ(Stored("0000000004"), (std::pair<std::string, std::optional<double>>{"4", std::stod(c.Parameter)}));
  EXPECT_EQ(services.RecNo(), 2);
  EXPECT_EQ(Data().State(), dsBrowse);
  // The list now shows the next service, whose first subgroup is 0000000006 and which has two in
  // all.
  EXPECT_EQ(Field("CDSUBGRUPO"), "0000000006");
  EXPECT_EQ(Data().RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    ValidAndRefused, SubGroupEditOnMove,
    ::testing::Values(MoveCase{"ValidLoadingIsSaved", "75", nullptr},
                      MoveCase{"LoadingAboveHundredStopsTheMove", "150", "Valor de Loading deve estar entre 0 e 100"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.Name); });

// IsChar decides how Key is sent: as a typed character, where Shift is not used, or as a key code
// together with Shift. Passes tells whether the grid is to receive it.
struct KeyCase {
  const char* Name;
  int Row;
  const char* Field;
  bool IsChar;
  Word Key;
  TShiftState Shift;
  bool Passes;
};

class SubGroupKeys : public SubGroups, public ::testing::WithParamInterface<KeyCase> {};

// What reaches the grid's own handling after the screen's key handlers.
TEST_P(SubGroupKeys, OnlyTheParameterOfTypedRulesTakesTyping) {
  const KeyCase& c = GetParam();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", c.Field, c.Row));
  const std::string before = Data().FieldByName(c.Field)->AsString();
  const bool reached = c.IsChar ? fx.CharReachesGrid("dbgSubGrupo", c.Key) : fx.KeyReachesGrid("dbgSubGrupo", c.Key, c.Shift);
  EXPECT_EQ(reached, c.Passes);
  // The value is compared for blocked keys alone, since a key that passes may change it. The count
  // of five rows holds either way.
  if (!c.Passes) {
    EXPECT_EQ(Data().FieldByName(c.Field)->AsString(), before);
  }
  EXPECT_EQ(Data().RecordCount(), 5);
}

// The code, name and type columns block typing, and so do the parameters of per-passenger and
// variable rows. Enter passes in the blocked cells tried here. Where a parameter may be typed, the
// letter 'k' passes too: these handlers do not check that the text is a number, which happens when
// it is taken over.
INSTANTIATE_TEST_SUITE_P(
    ByColumnAndType, SubGroupKeys,
    ::testing::Values(
        KeyCase{"CodeLetter", kSG2, "CDARVPROD", true, 'x', {}, false},
        KeyCase{"CodeDigit", kSG2, "CDARVPROD", true, '5', {}, false},
        KeyCase{"CodeEnter", kSG2, "CDARVPROD", true, '\r', {}, true},
        KeyCase{"CodeBackspace", kSG2, "CDARVPROD", false, VK_BACK, {}, false},
        KeyCase{"CodeCtrlBackspace", kSG2, "CDARVPROD", false, VK_BACK, {ssCtrl}, false},
        KeyCase{"NameDelete", kSG2, "NMPRODUTO", false, VK_DELETE, {}, false},
        KeyCase{"NameShiftDelete", kSG2, "NMPRODUTO", false, VK_DELETE, {ssShift}, false},
        KeyCase{"NameLetter", kSG2, "NMPRODUTO", true, 'a', {}, false},
        KeyCase{"TypeDigit", kSG2, "IDPROPSGPROD", true, '4', {}, false},
        KeyCase{"TypeBackspace", kSG2, "IDPROPSGPROD", false, VK_BACK, {}, false},
        KeyCase{"TypeCtrlDelete", kSG2, "IDPROPSGPROD", false, VK_DELETE, {ssCtrl}, false},
        KeyCase{"PerPassengerDigit", kSG1, "CONFIGSUBGRUPO", true, '7', {}, false},
        KeyCase{"PerPassengerBackspace", kSG1, "CONFIGSUBGRUPO", false, VK_BACK, {}, false},
        KeyCase{"PerPassengerDelete", kSG1, "CONFIGSUBGRUPO", false, VK_DELETE, {}, false},
        KeyCase{"PerPassengerCtrlBackspace", kSG1, "CONFIGSUBGRUPO", false, VK_BACK, {ssCtrl}, false},
        KeyCase{"PerPassengerShiftBackspace", kSG1, "CONFIGSUBGRUPO", false, VK_BACK, {ssShift}, false},
        KeyCase{"PerPassengerCtrlDelete", kSG1, "CONFIGSUBGRUPO", false, VK_DELETE, {ssCtrl}, false},
        KeyCase{"PerPassengerShiftDelete", kSG1, "CONFIGSUBGRUPO", false, VK_DELETE, {ssShift}, false},
        KeyCase{"PerPassengerEnter", kSG1, "CONFIGSUBGRUPO", true, '\r', {}, true},
        KeyCase{"VariableDigit", kSG3, "CONFIGSUBGRUPO", true, '7', {}, false},
        KeyCase{"VariableDelete", kSG3, "CONFIGSUBGRUPO", false, VK_DELETE, {ssShift}, false},
        KeyCase{"VariableBackspace", kSG3, "CONFIGSUBGRUPO", false, VK_BACK, {}, false},
        KeyCase{"VariableEnter", kSG3, "CONFIGSUBGRUPO", true, '\r', {}, true},
        KeyCase{"FixedProportionDigit", kSG2, "CONFIGSUBGRUPO", true, '7', {}, true},
        KeyCase{"FixedProportionLetter", kSG2, "CONFIGSUBGRUPO", true, 'k', {}, true},
        KeyCase{"FixedProportionBackspace", kSG2, "CONFIGSUBGRUPO", false, VK_BACK, {}, true},
        KeyCase{"LoadingDelete", kSG4, "CONFIGSUBGRUPO", false, VK_DELETE, {}, true},
        KeyCase{"FixedQuantityBackspace", kSG5, "CONFIGSUBGRUPO", false, VK_BACK, {ssShift}, true},
        // Ctrl+Delete would delete the subgroup: nothing on this screen removes one.
        KeyCase{"FixedQuantityCtrlDelete", kSG5, "CONFIGSUBGRUPO", false, VK_DELETE, {ssCtrl}, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

// Attempt is one way of adding or deleting a row. All of them have to end the same way, so the
// cases need no expected values.
struct AddRowCase {
  const char* Name;
  std::function<void(ScreenFixture&)> Attempt;
};

class SubGroupAddRow : public SubGroups, public ::testing::WithParamInterface<AddRowCase> {};

TEST_P(SubGroupAddRow, LeavesTheRowsUnchangedAndShowsNothing) {
  ASSERT_TRUE(fx.OpenSubGroups());
  // The last row is chosen on purpose: a Down key there could otherwise append a new row.
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kSG5));
  fx.TakeTrace();
  fx.Server().ClearCalls();
  GetParam().Attempt(fx);
  EXPECT_EQ(Data().RecordCount(), 5);
  EXPECT_EQ(Data().State(), dsBrowse);
  EXPECT_EQ(Data().ChangeCount(), 0);
  // Messages also receives reported exceptions, so an empty list means that the attempt was
  // dropped silently, with neither a message box nor an error.
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
  EXPECT_TRUE(fx.Server().CallsOf("SetSubGrupo").empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, SubGroupAddRow,
    ::testing::Values(AddRowCase{"InsertKey", [](ScreenFixture& fx) { fx.Key(VK_INSERT); }},
                      AddRowCase{"DownPastTheLastRow", [](ScreenFixture& fx) { fx.Key(VK_DOWN); }},
                      AddRowCase{"IncludeCommand", [](ScreenFixture& fx) { fx.ClickMenu("mnuIncluir"); }},
                      AddRowCase{"IncludeButton", [](ScreenFixture& fx) { fx.Click("sbtIncluir"); }},
                      AddRowCase{"DataSetAppend",
                                 [](ScreenFixture& fx) {
                                   // Calls the data set directly, past the screen's keys and
                                   // commands. Running it as an application event lets an
                                   // exception be reported into the trace, where the test would
                                   // see it, instead of leaving the test body.
                                   Application().RunEvent([&] { fx.Find<TDataSet>("cdsSubGrupo").Append(); });
                                 }},
                      AddRowCase{"DeleteByGridKey", [](ScreenFixture& fx) { fx.Key(VK_DELETE, {ssCtrl}); }},
                      AddRowCase{"DeleteCommand", [](ScreenFixture& fx) { fx.ClickMenu("mnuExcluir"); }},
                      AddRowCase{"DataSetDelete",
                                 [](ScreenFixture& fx) {
                                   Application().RunEvent([&] { fx.Find<TDataSet>("cdsSubGrupo").Delete(); });
                                 }}),
    [](const ::testing::TestParamInfo<AddRowCase>& info) { return std::string(info.param.Name); });

struct OpenDialogCase {
  const char* Name;
  int Row;
  const char* Field;
  TShiftState Shift;
  bool Opens;
};

class SubGroupF9 : public SubGroups, public ::testing::WithParamInterface<OpenDialogCase> {};

TEST_P(SubGroupF9, OpensTheVariableProportionDialogOnlyFromAnEllipsisCell) {
  const OpenDialogCase& c = GetParam();
  ASSERT_TRUE(fx.OpenSubGroups());
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", c.Field, c.Row));
  std::string shownModally;
  // The step runs just when a modal form opens; otherwise the name stays empty, which is what the
  // cases that open nothing expect. Once the step has run, the loop cancels the dialog and the key
  // event can return.
  fx.WhileModal([&] {
    if (TForm* f = Application().ActiveForm(); f && f->Modal()) shownModally = f->Name();
  });
  fx.Server().ClearCalls();
  fx.Key(VK_F9, c.Shift);
  EXPECT_EQ(shownModally, c.Opens ? "frmPropSGProd" : "");
  const auto reads = fx.Server().CallsOf("GetPropVarSg");
  ASSERT_EQ(reads.size(), c.Opens ? 1u : 0u);
  if (c.Opens) {
    // The dialog reads its data by service first and subgroup second, both taken from the row the
    // cursor is on.
    EXPECT_EQ(reads[0].Params[0].AsString(), "0000000101");
    EXPECT_EQ(reads[0].Params[1].AsString(), "0000000003");
  }
  EXPECT_EQ(ScreenFixture::FormNamed("frmPropSGProd"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, SubGroupF9,
    ::testing::Values(OpenDialogCase{"VariableParameter", kSG3, "CONFIGSUBGRUPO", {}, true},
                      OpenDialogCase{"VariableParameterShift", kSG3, "CONFIGSUBGRUPO", {ssShift}, true},
                      OpenDialogCase{"VariableParameterCtrl", kSG3, "CONFIGSUBGRUPO", {ssCtrl}, true},
                      OpenDialogCase{"VariableType", kSG3, "IDPROPSGPROD", {}, false},
                      OpenDialogCase{"VariableName", kSG3, "NMPRODUTO", {}, false},
                      OpenDialogCase{"FixedParameter", kSG2, "CONFIGSUBGRUPO", {}, false},
                      OpenDialogCase{"PerPassengerParameter", kSG1, "CONFIGSUBGRUPO", {ssShift}, false}),
    [](const ::testing::TestParamInfo<OpenDialogCase>& info) { return std::string(info.param.Name); });

// Opening the dialog must not post or save the row. The type was just picked and is not yet on the
// server, and it has to survive the dialog being cancelled.
TEST_F(SubGroups, TheEllipsisOpensTheDialogWithoutPostingTheEditInProgress) {
  ASSERT_TRUE(fx.OpenSubGroups());
  SetType(kSG2, "Prop. Variável");
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", kSG2));
  std::string shownModally;
  fx.WhileModal([&] { shownModally = Application().ActiveForm()->Name(); });
  ASSERT_TRUE(fx.ClickEllipsis("dbgSubGrupo"));
  EXPECT_EQ(shownModally, "frmPropSGProd");
  EXPECT_EQ(Data().State(), dsEdit);
  EXPECT_EQ(Field("IDPROPSGPROD"), "3");
  EXPECT_TRUE(fx.Server().CallsOf("SetSubGrupo").empty());
  // The calls were not cleared, so the one read is that of the first load: the dialog did not
  // cause the subgroups to be read again over the edit.
  EXPECT_EQ(fx.Server().CallsOf("GetSubGrupo").size(), 1u);
}

}  // namespace
}  // namespace mac::testing
