// The flight filter of MAC03000 against the real server: field checks as the focus moves,
// the clearing cascade, the lookups, the leg combo, and the service read on leaving the strip.
#include <gtest/gtest.h>

#include <functional>

#include "host/BtnPesquisa.h"
#include "host/DateEditPlus.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

// Drives the flight filter as a user would, by moving the focus, typing, clicking lookups and
// picking legs, then compares the edits and the focus, the dialogs shown and the calls the server
// recorded. Helpers walk the strip from the date through airline and flight to the leg, and the
// parameterised suites built on Filter start from them. Dialog traces and recorded calls pile up
// while the strip is being filled, so several tests empty them right before the step they measure;
// moving that reset changes what the exact lists must contain.
std::string TextOf(ScreenFixture& fx, const char* edit) { return fx.Find<TCustomEdit>(edit).Text(); }

// An empty name stands for no active form or no focused control, so a lost focus shows up as a
// failed comparison and not as a crash.
std::string FocusedName() {
  TForm* form = Application().ActiveForm();
  TWinControl* c = form ? form->ActiveControl() : nullptr;
  return c ? c->Name() : std::string();
}

// Keeps the order and the repeats, so a test can compare the full sequence of calls.
std::vector<std::string> Methods(const std::vector<RecordedCall>& calls) {
  std::vector<std::string> names;
  for (const RecordedCall& c : calls) names.push_back(c.Method);
  return names;
}

// From the date edit on: the day's flight AZL 4510, tabbing into the leg combo.
void TypeDateAirlineAndFlight(ScreenFixture& fx) {
  fx.Type(kFlightDay);
  fx.Tab();
  fx.Type("AZL");
  fx.Tab();
  fx.Type("4510");
  // This last Tab does the most work: it leaves the flight, enters the combo and makes the screen
  // read the legs.
  fx.Tab();
}

class Filter : public ::testing::Test {
protected:
  // fx is already built when this body runs, since members are initialised before it.
  Filter() { fx.OpenModule(); }

  // The strip filled for AZL 4510 leg "GRU-GIG" as a user does it, the focus left in the combo.
  void FillStrip() {
    fx.Focus("medFilial");
    fx.Type("0001");
    fx.Tab();
    TypeDateAirlineAndFlight(fx);
    // Possible only after the walk above, because the combo has no items until the leg read.
    fx.Choose("cbbTrecho", "GRU-GIG");
  }

  TComboBox& Legs() { return fx.Find<TComboBox>("cbbTrecho"); }

  ScreenFixture fx{{.ServerSql = kCheckListFixture}};
};

// Steps starts from a freshly opened module and must end with the focus move that sets off the
// check. Message is the one message expected, not one among several.
struct FailureCase {
  const char* Name;
  std::function<void(ScreenFixture&)> Steps;
  const char* Message;
  const char* FocusLandsOn;
};

// Filter is a plain fixture, so the parameter comes in through WithParamInterface and not
// TestWithParam.
class FilterFailure : public Filter, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FilterFailure, ShowsTheCatalogueTextAndPutsTheFocusOnTheField) {
  const FailureCase& c = GetParam();
  // Throws away whatever opening the module showed, so the list below holds only the case's own
  // messages.
  fx.TakeTrace();
  c.Steps(fx);
  // Comparing the whole list also catches a second message, such as one set off by the focus being
  // moved back to the field.
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{c.Message});
  EXPECT_EQ(FocusedName(), c.FocusLandsOn);
  EXPECT_FALSE(fx.Find<TDataSet>("cdsServico").Active());
  // A refused strip must not reach the service read, not even when the focus was on its way to the
  // grid.
  EXPECT_TRUE(fx.Server().CallsOf("GetServico").empty());
}

// One Backspace is enough to empty the preset branch only if entering the edit selects its whole
// text.
void ClearBranch(ScreenFixture& fx) {
  fx.Focus("medFilial");
  fx.Key(VK_BACK);
}

// Keeps the branch the module opened with and ends with the focus in medCia.
void UpToAirline(ScreenFixture& fx) {
  fx.Focus("depData");
  fx.Type(kFlightDay);
  fx.Tab();
}

// From the date on, AZL 4510 with its leg "GRU-GIG" picked; the focus stays in the strip.
void UpToPickedLeg(ScreenFixture& fx) {
  UpToAirline(fx);
  fx.Type("AZL");
  fx.Tab();
  fx.Type("4510");
  fx.Tab();
  fx.Choose("cbbTrecho", "GRU-GIG");
}

// The strip filled up to the leg, then another user changes the server's data, then the
// focus leaves the strip.
std::function<void(ScreenFixture&)> LeaveOnceTheServerRan(const char* sql) {
  // The lambda keeps the pointer, not a copy of the text, so sql must outlive the test; string
  // literals do.
  return [sql](ScreenFixture& fx) {
    UpToPickedLeg(fx);
    // By now the checks made while typing have passed, so only the repeated checks on leaving can
    // notice the change.
    fx.Server().Execute(sql);
    fx.Focus("dbgPadrao");
  };
}

// Each case fills the fields ahead of its own correctly, since a check that fails earlier would
// show its own message instead.
INSTANTIATE_TEST_SUITE_P(
    EveryCheck, FilterFailure,
    ::testing::Values(
        FailureCase{"BranchEmpty", [](ScreenFixture& fx) { ClearBranch(fx); fx.Tab(); },
                    "Filial deve ser informada.", "medFilial"},
        FailureCase{"BranchNotInTable",
                    [](ScreenFixture& fx) { fx.Focus("medFilial"); fx.Type("0009"); fx.Tab(); },
                    "Filial não cadastrada.", "medFilial"},
        FailureCase{"DateEmptyLeavingTheRow", [](ScreenFixture& fx) { fx.Focus("depData"); fx.Tab(); },
                    "Data deve ser informada.", "depData"},
        FailureCase{"AirlineEmptyGoingForward", [](ScreenFixture& fx) { UpToAirline(fx); fx.Tab(); },
                    "Companhia deve ser informada.", "medCia"},
        FailureCase{"AirlineWithoutPassengersThatDay",
                    [](ScreenFixture& fx) { UpToAirline(fx); fx.Type("VRD"); fx.Tab(); },
                    "Companhia não cadastrada.", "medCia"},
        FailureCase{"AirlineUnknownOnTheLastDayOfTheCalendar",
                    [](ScreenFixture& fx) {
                      // The highest date a four-digit year can hold. The airline check must still
                      // get an ordinary empty answer for it, and not an error.
                      fx.Focus("depData");
                      fx.Type("31/12/9999");
                      fx.Tab();
                      fx.Type("XYZ");
                      fx.Tab();
                    },
                    "Companhia não cadastrada.", "medCia"},
        FailureCase{"FlightEmptyEnteringTheLegs",
                    [](ScreenFixture& fx) { UpToAirline(fx); fx.Type("AZL"); fx.Tab(); fx.Tab(); },
                    "Vôo deve ser informado.", "MedVoo"},
        FailureCase{"FlightUnknown",
                    [](ScreenFixture& fx) { UpToAirline(fx); fx.Type("AZL"); fx.Tab(); fx.Type("9999"); fx.Tab(); },
                    "Vôo não cadastrado.", "MedVoo"},
        FailureCase{"NoLegPickedLeavingTheStrip",
                    [](ScreenFixture& fx) {
                      UpToAirline(fx);
                      fx.Type("AZL");
                      fx.Tab();
                      fx.Type("4510");
                      fx.Tab();
                      // The flight has a single leg, yet it is not picked for the user: leaving at
                      // once is refused.
                      fx.Focus("dbgPadrao");
                    },
                    "Trecho deve ser informado.", "cbbTrecho"},
        FailureCase{"BranchEmptiedBeforeLeavingTheStrip",
                    [](ScreenFixture& fx) {
                      UpToPickedLeg(fx);
                      // Set directly and not typed, so the focus stays in the combo and the
                      // branch's own exit check does not run; the check on leaving the strip has
                      // to find the empty field.
                      fx.Find<TCustomEdit>("medFilial").SetText("");
                      fx.Focus("dbgPadrao");
                    },
                    "Filial deve ser informada.", "medFilial"},
        // The exit checks everything again, in order: the airline and the flight are asked
        // of the server once more, whatever it said while the strip was being filled.
        FailureCase{"AirlineWithoutPassengersByTheTimeTheStripIsLeft",
                    LeaveOnceTheServerRan("UPDATE TRECHO_VOO SET QTPAXPREV = 0 WHERE CDCIA = '0010';"),
                    "Companhia não cadastrada.", "medCia"},
        FailureCase{"FlightWithoutPassengersByTheTimeTheStripIsLeft",
                    LeaveOnceTheServerRan("UPDATE TRECHO_VOO SET QTPAXPREV = 0 WHERE NRVOO = '4510';"),
                    "Vôo não cadastrado.", "MedVoo"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

// From names the empty field that Shift+Tab leaves, and also tells the test how far to walk first.
struct BackwardCase {
  const char* Name;
  const char* From;
};

class FilterBackward : public Filter, public ::testing::WithParamInterface<BackwardCase> {};

// Leaving a field empty backwards shows nothing: the user may go back to fix an earlier one.
TEST_P(FilterBackward, LeavingAnEmptyFieldBackwardsShowsNothing) {
  fx.Focus("depData");
  fx.Type(kFlightDay);
  fx.Tab();
  // The flight is reached forwards only with an airline filled in; an empty one would hold the
  // focus in medCia.
  if (std::string(GetParam().From) == "MedVoo") {
    fx.Type("AZL");
    fx.Tab();
  }
  ASSERT_EQ(FocusedName(), GetParam().From);
  fx.TakeTrace();
  fx.BackTab();
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
  // Shows that the focus really moved, since silence alone could also mean that nothing happened.
  EXPECT_NE(FocusedName(), GetParam().From);
}

INSTANTIATE_TEST_SUITE_P(EmptyFields, FilterBackward,
                         ::testing::Values(BackwardCase{"Airline", "medCia"}, BackwardCase{"Flight", "MedVoo"}),
                         [](const ::testing::TestParamInfo<BackwardCase>& info) { return std::string(info.param.Name); });

// The flags say what must survive Change. The airline and the flight count as kept only while they
// still read "AZL" and "4510", so typing another value into a field makes its own flag false too.
struct CascadeCase {
  const char* Name;
  std::function<void(ScreenFixture&)> Change;
  bool BranchNameKept, AirlineKept, FlightKept, LegsKept;
  bool ReadsAirlines;  // the change is a lookup that reads cdsPesqCia itself
};

class FilterCascade : public Filter, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(FilterCascade, AChangeEmptiesWhatDependsOnTheField) {
  const CascadeCase& c = GetParam();
  FillStrip();
  ASSERT_EQ(Legs().Text(), "GRU-GIG");
  // What the checks and the leg fill read stays as they left it: the cascade empties edits only.
  auto rows = [&](const char* name) { return fx.Find<TDataSet>(name).RecordCount(); };
  const int airlines = rows("cdsPesqCia"), flights = rows("cdsPesqVoo"), legs = rows("cdsPesqTrecho");
  // The product is positive only if all three data sets have rows. With an empty one, the checks
  // below that the counts did not change would prove little.
  ASSERT_GT(airlines * flights * legs, 0);
  c.Change(fx);
  EXPECT_EQ(TextOf(fx, "edtFilial").empty(), !c.BranchNameKept);
  EXPECT_EQ(TextOf(fx, "medCia") == "AZL", c.AirlineKept);
  EXPECT_EQ(TextOf(fx, "MedVoo") == "4510", c.FlightKept);
  EXPECT_EQ(Legs().Text(), c.LegsKept ? "GRU-GIG" : "");
  // AZL 4510 has one leg, so the combo holds either that one item or none.
  EXPECT_EQ(Legs().Items().Count(), c.LegsKept ? 1 : 0);
  // Only DateTyped empties the date, by its own key press; no other change reaches back to it.
  EXPECT_EQ(fx.Find<TDateEditPlus>("depData").Text().empty(), std::string(c.Name) == "DateTyped");
  if (!c.ReadsAirlines) {
    EXPECT_EQ(rows("cdsPesqCia"), airlines);
  }
  EXPECT_EQ(rows("cdsPesqVoo"), flights);
  EXPECT_EQ(rows("cdsPesqTrecho"), legs);
}

// Changes run from the branch down. TPB typed over AZL, for example, keeps the branch name but
// empties the flight and the legs, while a new flight number keeps the airline and empties the
// legs alone.
INSTANTIATE_TEST_SUITE_P(
    FromEachField, FilterCascade,
    ::testing::Values(
        CascadeCase{"BranchTyped", [](ScreenFixture& fx) { fx.Focus("medFilial"); fx.Type("0002"); },
                    false, false, false, false, false},
        CascadeCase{"DateTyped", [](ScreenFixture& fx) { fx.Focus("depData"); fx.Key(VK_BACK); }, true, false,
                    false, false, false},
        CascadeCase{"AirlineTyped", [](ScreenFixture& fx) { fx.Focus("medCia"); fx.Type("TPB"); }, true, false,
                    false, false, false},
        CascadeCase{"FlightTyped", [](ScreenFixture& fx) { fx.Focus("MedVoo"); fx.Type("4512"); }, true, true,
                    false, false, false},
        CascadeCase{"AirlinePickedInTheLookup",
                    [](ScreenFixture& fx) {
                      fx.PickRow(1);  // TPB, after AZL in the server's order
                      fx.Click("btpCia");
                    },
                    true, false, false, false, true},
        // Writing the text a field already holds is no change.
        CascadeCase{"SameAirlinePickedAgain",
                    [](ScreenFixture& fx) {
                      fx.PickRow(0);  // AZL
                      fx.Click("btpCia");
                    },
                    true, true, true, true, true},
        CascadeCase{"SameBranchPickedAgain",
                    [](ScreenFixture& fx) {
                      fx.PickRow(0);  // 0001
                      fx.Click("btpFilial");
                    },
                    true, true, true, true, false}),
    [](const ::testing::TestParamInfo<CascadeCase>& info) { return std::string(info.param.Name); });

TEST_F(Filter, PickingAnotherBranchShowsItsNameAndEmptiesTheRest) {
  FillStrip();
  // The answer to the pick list is set up before the click, because the list opens and closes
  // within it. Row 1 is the second branch, 0002.
  fx.PickRow(1);
  fx.Click("btpFilial");
  EXPECT_EQ(TextOf(fx, "medFilial"), "0002");
  EXPECT_EQ(TextOf(fx, "edtFilial"), "Cozinha Galeão");
  EXPECT_EQ(TextOf(fx, "medCia"), "");
  EXPECT_EQ(TextOf(fx, "MedVoo"), "");
  EXPECT_EQ(Legs().Items().Count(), 0);
  // The date does not depend on the branch, so it stays.
  EXPECT_EQ(fx.Find<TDateEditPlus>("depData").Text(), kFlightDay);
}

TEST_F(Filter, BranchLookupOffersEveryBranchOfTheLocalTable) {
  fx.TakeTrace();
  // The list is still opened and recorded, but closes without a choice, so the branch at the end
  // is unchanged.
  fx.CancelPick();
  fx.Click("btpFilial");
  // The branches come from the local table: no server call, no busy indicator.
  EXPECT_EQ(fx.TakeTrace().Busy, std::vector<int>{});
  const std::vector<TDialogCall>& calls = fx.Dialogs().Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().Kind, TDialogCallKind::PickList);
  EXPECT_EQ(calls.back().Title, "Fillial");
  EXPECT_EQ(calls.back().RowCount, 3);
  EXPECT_EQ(calls.back().Columns, (std::vector<std::string>{"Código", "Nome"}));
  EXPECT_EQ(TextOf(fx, "medFilial"), "0001");
}

TEST_F(Filter, AirlineAndFlightLookupsAskForEveryRowAndPickByAbbreviationAndNumber) {
  fx.Focus("depData");
  fx.Type(kFlightDay);
  fx.Tab();
  // Leaves only the lookups' own calls in the record, which lets the counts below be exactly one.
  fx.Server().ClearCalls();
  fx.TakeTrace();
  fx.PickRow(0);
  fx.Click("btpCia");
  const auto cia = fx.Server().CallsOf("GetCompanhia");
  ASSERT_EQ(cia.size(), 1u);
  EXPECT_EQ(cia[0].Params[0].AsString(), "0001");
  // The date travels as a date value, not as the text typed.
  EXPECT_EQ(cia[0].Params[1].Type(), VarType::DateTime);
  EXPECT_EQ(cia[0].Params[2].AsString(), "T");
  EXPECT_EQ(TextOf(fx, "medCia"), "AZL");

  fx.PickRow(1);  // 4512, after 4510
  fx.Click("btpVoo");
  const auto voo = fx.Server().CallsOf("GetPesqVoo");
  ASSERT_EQ(voo.size(), 1u);
  EXPECT_EQ(voo[0].Params[1].AsString(), "AZL");
  EXPECT_EQ(voo[0].Params[2].AsString(), "T");
  EXPECT_EQ(TextOf(fx, "MedVoo"), "4512");
  // The legs are filled at once, none of them picked.
  EXPECT_EQ(Legs().Items().List(), (std::vector<std::string>{"GRU-BSB", "BSB-MAO"}));
  // Even after a lookup the user has to pick the leg; the exit at the end of this test is refused
  // for that reason.
  EXPECT_EQ(Legs().ItemIndex(), -1);
  EXPECT_EQ(Legs().Text(), "");
  // Each 0 shows the indicator and each -1 hides it: one pair for the airline list, one for the
  // flight list and one for the leg fill that follows the flight pick.
  EXPECT_EQ(fx.TakeTrace().Busy, (std::vector<int>{0, -1, 0, -1, 0, -1}));

  fx.Focus("dbgPadrao");
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{"Trecho deve ser informado."});
}

TEST_F(Filter, AnEmptyLookupListShowsTheButtonsText) {
  fx.Focus("depData");
  // A day for which the server returns no airline. No pick is set up, because a message takes the
  // place of the list.
  fx.Type("12/03/2026");
  fx.Tab();
  fx.TakeTrace();
  fx.Click("btpCia");
  EXPECT_EQ(fx.TakeTrace().Messages,
            std::vector<std::string>{"Não há companhia com previsão de passageiros para a data informada."});
  EXPECT_EQ(TextOf(fx, "medCia"), "");
}

// The typed "2" is padded to "0002" before the search, so the name found is that of branch 0002
// and no message appears.
TEST_F(Filter, BranchCheckShowsAndUsesTheAdjustedCode) {
  fx.Focus("medFilial");
  fx.Type("2");
  fx.Tab();
  EXPECT_EQ(TextOf(fx, "medFilial"), "0002");
  EXPECT_EQ(TextOf(fx, "edtFilial"), "Cozinha Galeão");
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
}

struct TypingCase {
  const char* Edit;
  const char* Typed;
  const char* Kept;
};

class FilterTyping : public Filter, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(FilterTyping, EditKeepsWhatItsMaskAllows) {
  const std::string edit = GetParam().Edit;
  // The branch can be typed into at once; the later edits are reached by walking, with a date in
  // place so that no check pulls the focus back.
  if (edit != "medFilial") UpToAirline(fx);
  if (edit == "MedVoo") {
    fx.Type("AZL");
    fx.Tab();
  }
  fx.Focus(GetParam().Edit);
  ASSERT_EQ(FocusedName(), edit);
  fx.Type(GetParam().Typed);
  EXPECT_EQ(TextOf(fx, GetParam().Edit), GetParam().Kept);
}

// The branch stops at four characters and the airline at five, both in upper case: "x12345" ends
// as X123. The flight number keeps its lower case, signs and blanks as typed.
INSTANTIATE_TEST_SUITE_P(UpperCaseAndLength, FilterTyping,
                         ::testing::Values(TypingCase{"medFilial", "ab1c", "AB1C"},
                                           TypingCase{"medFilial", "x12345", "X123"},
                                           TypingCase{"medCia", "azl", "AZL"},
                                           TypingCase{"medCia", "abcdefg", "ABCDE"},
                                           TypingCase{"MedVoo", "12ab-x/ 34567890", "12ab-x/ 34567890"}),
                         [](const ::testing::TestParamInfo<TypingCase>& info) {
                           // medFilial and medCia occur twice, so the index keeps the test names
                           // unique, as in medFilial0 and medFilial1.
                           return std::string(info.param.Edit) + std::to_string(info.index);
                         });

TEST_F(Filter, EnteringTheLegsWithALegPickedChecksAgainButDoesNotReadTheLegs) {
  FillStrip();
  fx.Focus("MedVoo");
  // Cleared after the move back to the flight, so only the return to the combo is counted.
  fx.Server().ClearCalls();
  fx.Focus("cbbTrecho");
  // Leaving the flight checks it once, and entering the combo checks airline and flight again.
  // With a leg picked no GetPesqTrecho follows, which would have refilled the combo.
  EXPECT_EQ(Methods(fx.Server().Calls()), (std::vector<std::string>{"GetPesqVoo", "GetCompanhia", "GetPesqVoo"}));
  EXPECT_EQ(Legs().Text(), "GRU-GIG");
}

TEST_F(Filter, OnePassThroughTheStripMakesExactlyTheListedCalls) {
  fx.Server().ClearCalls();
  fx.TakeTrace();
  FillStrip();
  fx.Focus("dbgPadrao");
  // The nine calls fall into three steps. Leaving the airline reads it twice; leaving the flight
  // gives GetPesqVoo, GetCompanhia, GetPesqVoo and the leg read; leaving the strip checks airline
  // and flight once more before GetServico. An added or dropped check in the screen changes this
  // list.
  EXPECT_EQ(Methods(fx.Server().Calls()),
            (std::vector<std::string>{"GetCompanhia", "GetCompanhia", "GetPesqVoo", "GetCompanhia", "GetPesqVoo",
                                      "GetPesqTrecho", "GetCompanhia", "GetPesqVoo", "GetServico"}));
  // Only the leg fill and the service read show the indicator; the checks show none.
  EXPECT_EQ(fx.TakeTrace().Busy, (std::vector<int>{0, -1, 0, -1}));
  const auto servico = fx.Server().CallsOf("GetServico");
  ASSERT_EQ(servico.size(), 1u);
  EXPECT_EQ(servico[0].Params[0].AsString(), "0001");
  EXPECT_EQ(servico[0].Params[1].AsString(), "AZL");
  EXPECT_EQ(servico[0].Params[2].AsString(), "4510");
  // The leg's number, which the screen looks up from the picked text "GRU-GIG".
  EXPECT_EQ(servico[0].Params[3].AsString(), "0001");
  EXPECT_EQ(servico[0].Params[4].Type(), VarType::DateTime);
  EXPECT_EQ(fx.Find<TDataSet>("cdsServico").RecordCount(), 2);
}

TEST_F(Filter, LeavingReadsTheServicesEveryTimeAndComingBackClosesThem) {
  FillStrip();
  fx.Focus("dbgPadrao");
  ASSERT_TRUE(fx.Find<TDataSet>("cdsServico").Active());
  // Coming back into the strip is enough, without any edit: the services close, the first page
  // returns and the subgroup page is disabled.
  fx.Focus("medCia");
  EXPECT_FALSE(fx.Find<TDataSet>("cdsServico").Active());
  EXPECT_EQ(fx.Find<TPageControl>("pgcPadrao").ActivePage(), &fx.Find<TTabSheet>("tshPadrao"));
  EXPECT_FALSE(fx.Find<TTabSheet>("tshSubGrupo").Enabled());
  // Nothing was changed in between, yet the services are read from the server a second time.
  fx.Focus("dbgPadrao");
  EXPECT_EQ(fx.Find<TDataSet>("cdsServico").RecordCount(), 2);
  EXPECT_EQ(fx.Server().CallsOf("GetServico").size(), 2u);
}

TEST_F(Filter, AFailingServiceReadLeavesTheListClosedAndReachesTheHost) {
  FillStrip();
  // Injected after the strip is filled, so the first read of the services is the one that fails.
  fx.Server().InjectFault("GetServico", TestServer::Fault::StatusError, "Serviços indisponíveis");
  fx.TakeTrace();
  fx.Focus("dbgPadrao");
  const DialogTrace trace = fx.TakeTrace();
  // The failure arrives as an error and not among the messages that the field checks show.
  EXPECT_EQ(trace.Errors, std::vector<std::string>{"Serviços indisponíveis"});
  // The indicator is hidden again although the read failed.
  EXPECT_EQ(trace.Busy, (std::vector<int>{0, -1}));
  EXPECT_FALSE(fx.Find<TDataSet>("cdsServico").Active());
}

// A flight AZL 4510 of 0001 with two legs of those texts, and the user on its leg combo.
class FilterLegs : public ::testing::Test {
protected:
  // Both legs carry 10 passengers, because an airline or flight without any is refused as not
  // registered. The texts go into the SQL as they are, so they must not contain a quote.
  static std::string TwoLegs(const std::string& first, const std::string& second) {
    return "INSERT INTO COMPANHIA VALUES ('0010', 'AZL', 'Azaleia');\n"
           "INSERT INTO VOO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00');\n"
           "INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '" + first + "', 10);\n"
           "INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0002', '" + second + "', 10);\n";
  }
  void WalkToTheLegs(ScreenFixture& fx) {
    fx.OpenModule();
    fx.Focus("depData");
    TypeDateAirlineAndFlight(fx);
  }
};

TEST_F(FilterLegs, EqualLegTextsUseTheFirstInTheServersOrder) {
  ScreenFixture fx({.ServerSql = TwoLegs("GRU-GIG", "gru-gig")});
  WalkToTheLegs(fx);
  auto& legs = fx.Find<TComboBox>("cbbTrecho");
  ASSERT_EQ(legs.Items().List(), (std::vector<std::string>{"GRU-GIG", "gru-gig"}));
  // Picks the second item, "gru-gig", by its position, inside an event as a user's click would be.
  Application().RunEvent([&] { legs.UserPick(1); });
  fx.Focus("dbgPadrao");
  const auto servico = fx.Server().CallsOf("GetServico");
  ASSERT_EQ(servico.size(), 1u);
  // The number sent is that of the first leg, not the picked second one: the leg is searched by
  // its text without regard to case, and the first match wins.
  EXPECT_EQ(servico[0].Params[3].AsString(), "0001");
}

TEST_F(FilterLegs, ALegReadWithoutRowsKeepsTheCombo) {
  ScreenFixture fx({.ServerSql = TwoLegs("GRU-GIG", "GIG-SSA")});
  WalkToTheLegs(fx);
  auto& legs = fx.Find<TComboBox>("cbbTrecho");
  ASSERT_EQ(legs.Items().Count(), 2);
  // Another user removes the flight's legs while the flight lookup's list is open.
  fx.Dialogs().OnCall = [&](const TDialogCall& call) {
    if (call.Kind == TDialogCallKind::PickList) fx.Server().Execute("DELETE FROM TRECHO_VOO;");
  };
  fx.PickRow(0);
  fx.Click("btpVoo");
  // Taken off again so that a later list does not delete the legs once more.
  fx.Dialogs().OnCall = nullptr;
  EXPECT_EQ(legs.Items().List(), (std::vector<std::string>{"GRU-GIG", "GIG-SSA"}));
  // The picked text is emptied although the items stay.
  EXPECT_EQ(legs.Text(), "");
  // One read on entering the combo and one after the flight pick, which proves that the second
  // read took place and came back empty.
  EXPECT_EQ(fx.Server().CallsOf("GetPesqTrecho").size(), 2u);
}

// The combo can only offer a leg that the last leg read did not return when that read came
// back empty and kept the earlier items: such a leg names no leg, and no services are read.
TEST_F(FilterLegs, APickedLegThatTheLastLegReadDidNotReturnIsRefusedOnLeaving) {
  ScreenFixture fx({.ServerSql = TwoLegs("GRU-GIG", "GIG-SSA")});
  WalkToTheLegs(fx);
  auto& legs = fx.Find<TComboBox>("cbbTrecho");
  ASSERT_TRUE(legs.Focused());
  const std::string legsBack =
      "INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', 'GRU-GIG', 10);";
  fx.Dialogs().OnCall = [&](const TDialogCall& call) {
    if (call.Kind == TDialogCallKind::PickList) fx.Server().Execute("DELETE FROM TRECHO_VOO;");
  };
  fx.PickRow(0);
  fx.Click("btpVoo");
  fx.Dialogs().OnCall = nullptr;
  // With one leg back in the database, the airline and flight checks on leaving pass again. The
  // screen's own leg rows are still those of the empty read, so the refusal comes from the leg
  // search.
  fx.Server().Execute(legsBack);
  ASSERT_TRUE(fx.Choose("cbbTrecho", "GRU-GIG"));
  fx.TakeTrace();
  // Marks where the record of dialogs stands, so that only those shown on leaving are compared
  // below.
  const std::size_t before = fx.Dialogs().Calls().size();
  fx.Focus("dbgPadrao");
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{"Trecho deve ser informado."});
  EXPECT_TRUE(legs.Focused());
  EXPECT_TRUE(fx.Server().CallsOf("GetServico").empty());
  // The leg is searched for under the service read's indicator, which is hidden before the
  // refusal is shown.
  std::vector<TDialogCallKind> kinds;
  const std::vector<TDialogCall>& calls = fx.Dialogs().Calls();
  for (std::size_t i = before; i < calls.size(); ++i) kinds.push_back(calls[i].Kind);
  EXPECT_EQ(kinds, (std::vector<TDialogCallKind>{TDialogCallKind::BusyOn, TDialogCallKind::BusyOff,
                                                  TDialogCallKind::MessageBox}));
  ASSERT_EQ(calls[before].Kind, TDialogCallKind::BusyOn);
  EXPECT_EQ(calls[before].BusyKind, 0);
}

// The name given by the host is shown only until the first check: leaving the date row replaces it
// with the name that the local table holds for 0002.
TEST(FilterFixedBranch, BranchControlsAreDisabledYetTheBranchIsStillChecked) {
  ScreenFixture fx({.ServerSql = kCheckListFixture,
                    .Context = BranchContext("0002", "Nome do host", true)});
  fx.OpenModule();
  EXPECT_FALSE(fx.Find<TControl>("medFilial").Enabled());
  EXPECT_FALSE(fx.Find<TControl>("lblFilial").Enabled());
  EXPECT_FALSE(fx.Find<TControl>("btpFilial").Enabled());
  // With the branch controls disabled, the focus starts on the date.
  EXPECT_EQ(FocusedName(), "depData");
  EXPECT_EQ(fx.Find<TCustomEdit>("edtFilial").Text(), "Nome do host");
  fx.Type(kFlightDay);
  fx.Tab();
  // Leaving the row looked the preset branch up in the local table.
  EXPECT_EQ(fx.Find<TCustomEdit>("edtFilial").Text(), "Cozinha Galeão");
  EXPECT_EQ(FocusedName(), "medCia");
}

TEST(FilterFixedBranch, AnUnregisteredFixedBranchIsRefusedWithTheFocusOnTheDate) {
  ScreenFixture fx({.ServerSql = kCheckListFixture,
                    .Context = BranchContext("0009", "Sem cadastro", true)});
  fx.OpenModule();
  fx.TakeTrace();
  fx.Type(kFlightDay);
  fx.Tab();
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{"Filial não cadastrada."});
  // An editable branch would get the focus back, but a disabled edit cannot take it, so the focus
  // stays on the date.
  EXPECT_EQ(FocusedName(), "depData");
}

}  // namespace
}  // namespace mac::testing
