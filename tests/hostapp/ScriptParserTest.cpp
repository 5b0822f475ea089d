/*
 * Checks how script text becomes a list of steps, and how bad text is reported. Two tables drive
 * most of it: one pairs a single valid line with a check on the parsed step, the other pairs a
 * faulty script with the line number and message fragment the exception must carry. Each table
 * feeds a parameterized fixture, whose test body runs once per row. A separate test covers what
 * single-line cases cannot show: numbering across blank lines, comments and mixed line endings.
 */
#include "hostapp/script/ScriptParser.h"

#include <gtest/gtest.h>

namespace mac::hostapp::script {
namespace {

// Parses one line and hands back its only step. The count is checked with EXPECT rather than
// ASSERT because gtest's fatal assertions return without a value and so work only in void
// functions.
Step One(const std::string& line) {
  const auto steps = ParseScript(line);
  EXPECT_EQ(steps.size(), 1u) << line;
  // After a failed count the test keeps running, so an empty result must not reach front(), which
  // is undefined on an empty vector. The default Step lets the remaining checks fail normally
  // instead.
  return steps.empty() ? Step{} : steps.front();
}

struct StepCase {
  const char* Line;
  // Each lambda has its own type; std::function gives them a common one so they can share a table.
  // A check uses EXPECT on just the fields its line is about.
  std::function<void(const Step&)> Check;
};

class ScriptSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ScriptSteps, ParseIntoTheirParts) {
  const Step step = One(GetParam().Line);
  // The checks live in lambdas far from this body, so the trace adds the script line to their
  // failure output. One() runs before it and therefore prints the line itself.
  SCOPED_TRACE(GetParam().Line);
  GetParam().Check(step);
}

// Builds the expected keystroke from a virtual key code plus modifiers. The flags are positional,
// in the order shift, ctrl, alt: K(40, false, false, true) is Alt+Down.
TKeyStroke K(Word code, bool shift = false, bool ctrl = false, bool alt = false) {
  TKeyStroke k{code, {}};
  if (shift) k.Shift.Include(ssShift);
  if (ctrl) k.Shift.Include(ssCtrl);
  if (alt) k.Shift.Include(ssAlt);
  return k;
}

// gtest names these cases by their position in the list, so inserting a row in the middle
// renumbers the ones after it. Appending keeps existing test filters valid.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, ScriptSteps,
    ::testing::Values(
        StepCase{"open", [](const Step& s) { EXPECT_EQ(s.Kind, StepKind::Open); }},
        StepCase{"close", [](const Step& s) { EXPECT_EQ(s.Kind, StepKind::Close); }},
        StepCase{"focus medCia",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Focus);
                   EXPECT_EQ(s.Name, "medCia");
                 }},
        StepCase{"key Tab Shift+Tab Enter Esc F9 Ctrl+Delete Down Alt+Down Ctrl+Enter",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Key);
                   // One key line yields one step holding all its strokes in written order, so the
                   // vector comparison also fails on a swapped or missing key. Ctrl+Delete, for
                   // example, must be code 46 with only ssCtrl set.
                   EXPECT_EQ(s.Keys, (std::vector<TKeyStroke>{K(9), K(9, true), K(13), K(27), K(120), K(46, false, true),
                                                            K(40), K(40, false, false, true), K(13, false, true)}));
                 }},
        StepCase{"key Backspace Delete Insert Home End Left Right Up PgUp PgDn F1 F12",
                 [](const Step& s) {
                   // Function keys count up from F1 = 112, so F12 is 112 + 11 = 123.
                   EXPECT_EQ(s.Keys, (std::vector<TKeyStroke>{K(8), K(46), K(45), K(36), K(35), K(37), K(39), K(38), K(33),
                                                            K(34), K(112), K(123)}));
                 }},
        StepCase{"key a Z 7 Shift+Ctrl+Alt+x alt+ctrl+F4",
                 [](const Step& s) {
                   // Letters map to the upper-case code whichever case is written, and a capital
                   // adds no Shift: both "a" and "Z" come out without modifiers. Modifier names
                   // are accepted in lower case and in any order, as alt+ctrl+F4 shows, with F4 =
                   // 112 + 3 = 115.
                   EXPECT_EQ(s.Keys, (std::vector<TKeyStroke>{K('A'), K('Z'), K('7'), K('X', true, true, true),
                                                            K(115, false, true, true)}));
                 }},
        StepCase{"type \"VRG 1234\"",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Type);
                   EXPECT_EQ(s.Value, "VRG 1234");
                 }},
        StepCase{"type \"\"", [](const Step& s) { EXPECT_EQ(s.Value, ""); }},
        StepCase{R"(type "a \"quoted\" \\ # not a comment")",
                 [](const Step& s) { EXPECT_EQ(s.Value, R"(a "quoted" \ # not a comment)"); }},
        StepCase{"click dbnPadrao.Next",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Click);
                   // A dotted click target stays whole in Name. This differs from the expect items
                   // and expect button steps, which split at the dot into Name and Field.
                   EXPECT_EQ(s.Name, "dbnPadrao.Next");
                 }},
        StepCase{"tab tshSubGrupo",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Tab);
                   EXPECT_EQ(s.Name, "tshSubGrupo");
                 }},
        StepCase{"show dbgSubGrupo",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Show);
                   EXPECT_EQ(s.Name, "dbgSubGrupo");
                 }},
        StepCase{"choose cbbTrecho \"GRU - GIG\"",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Choose);
                   EXPECT_EQ(s.Name, "cbbTrecho");
                   EXPECT_EQ(s.Value, "GRU - GIG");
                 }},
        StepCase{"cell dbgSubGrupo IDPROPSGPROD",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Cell);
                   EXPECT_EQ(s.Name, "dbgSubGrupo");
                   EXPECT_EQ(s.Field, "IDPROPSGPROD");
                   // The row is optional for cell, and leaving it out must stay distinguishable
                   // from naming one, hence an empty optional rather than 0. The next case
                   // compares Row with 3 directly, which also fails if the optional is empty.
                   EXPECT_FALSE(s.Row.has_value());
                 }},
        StepCase{"cell dbgSubGrupo CONFIGSUBGRUPO 3", [](const Step& s) { EXPECT_EQ(s.Row, 3); }},
        StepCase{"answer Yes", [](const Step& s) { EXPECT_EQ(s.ModalResult, 6); }},
        StepCase{"answer No", [](const Step& s) { EXPECT_EQ(s.ModalResult, 7); }},
        StepCase{"answer OK",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Answer);
                   // The button word is turned into the number a Windows dialog returns for it: OK
                   // is 1, and the two cases above expect 6 for Yes and 7 for No.
                   EXPECT_EQ(s.ModalResult, 1);
                 }},
        StepCase{"lookup 2",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::Lookup);
                   // Lookup reuses Row, but here an empty value means cancel, not an omitted
                   // argument; the next case pins that.
                   EXPECT_EQ(s.Row, 2);
                 }},
        StepCase{"lookup cancel", [](const Step& s) { EXPECT_FALSE(s.Row.has_value()); }},
        StepCase{"expect focus medFilial",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectFocus);
                   EXPECT_EQ(s.Name, "medFilial");
                 }},
        StepCase{"expect text edtNomeFilial \"Cozinha Galeão\"",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectText);
                   EXPECT_EQ(s.Value, "Cozinha Galeão");
                 }},
        StepCase{"expect enabled medFilial false",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectEnabled);
                   EXPECT_FALSE(s.Flag);
                 }},
        StepCase{"expect checked chkX true",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectChecked);
                   EXPECT_TRUE(s.Flag);
                 }},
        StepCase{"expect page tshPadrao",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectPage);
                   EXPECT_EQ(s.Name, "tshPadrao");
                 }},
        StepCase{"expect items cbbTrecho \"0001\" \"0002\"",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectItems);
                   EXPECT_EQ(s.Name, "cbbTrecho");
                   // Without a dot in the target, Field stays empty, which tells a plain control
                   // apart from a grid column.
                   EXPECT_EQ(s.Field, "");
                   EXPECT_EQ(s.Items, (std::vector<std::string>{"0001", "0002"}));
                 }},
        StepCase{"expect items dbgSubGrupo.IDPROPSGPROD \"Fixo\"",
                 [](const Step& s) {
                   EXPECT_EQ(s.Name, "dbgSubGrupo");
                   EXPECT_EQ(s.Field, "IDPROPSGPROD");
                   EXPECT_EQ(s.Items, std::vector<std::string>{"Fixo"});
                 }},
        StepCase{"expect items cbbTrecho", [](const Step& s) { EXPECT_TRUE(s.Items.empty()); }},
        StepCase{"expect state cdsSubGrupo insert",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectState);
                   EXPECT_EQ(s.State, DataSetStateName::Insert);
                 }},
        StepCase{"expect state cdsServico inactive", [](const Step& s) { EXPECT_EQ(s.State, DataSetStateName::Inactive); }},
        StepCase{"expect rows cdsServico 0",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectRows);
                   // Zero is a valid row count, while a ROW position starts at 1 and rejects 0 in
                   // the error table.
                   EXPECT_EQ(s.Number, 0);
                 }},
        StepCase{"expect field cdsSubGrupo CONFIGSUBGRUPO \"12,5\"",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectField);
                   EXPECT_EQ(s.Name, "cdsSubGrupo");
                   EXPECT_EQ(s.Field, "CONFIGSUBGRUPO");
                   // The value stays text with its decimal comma; the parser does no numeric
                   // conversion.
                   EXPECT_EQ(s.Value, "12,5");
                 }},
        StepCase{"expect message \"Companhia não cadastrada.\"",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectMessage);
                   EXPECT_EQ(s.Value, "Companhia não cadastrada.");
                 }},
        StepCase{"expect nomessage", [](const Step& s) { EXPECT_EQ(s.Kind, StepKind::ExpectNoMessage); }},
        StepCase{"expect drawn dbgSubGrupo 2 CONFIGSUBGRUPO \"12,50%\" right",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectDrawn);
                   EXPECT_EQ(s.Name, "dbgSubGrupo");
                   // The row of a drawn cell lands in Number, not in the optional Row that cell
                   // and lookup fill, so code reading the step must pick the field by Kind.
                   EXPECT_EQ(s.Number, 2);
                   EXPECT_EQ(s.Field, "CONFIGSUBGRUPO");
                   EXPECT_EQ(s.Value, "12,50%");
                   EXPECT_EQ(s.Alignment, TextAlignment::Right);
                 }},
        StepCase{"expect drawn dbgSubGrupo 1 CONFIGSUBGRUPO \"\" none",
                 [](const Step& s) { EXPECT_EQ(s.Alignment, TextAlignment::None); }},
        StepCase{"expect button dbgSubGrupo.CONFIGSUBGRUPO ellipsis",
                 [](const Step& s) {
                   EXPECT_EQ(s.Kind, StepKind::ExpectButton);
                   EXPECT_EQ(s.Name, "dbgSubGrupo");
                   EXPECT_EQ(s.Field, "CONFIGSUBGRUPO");
                   EXPECT_EQ(s.Button, ButtonKind::Ellipsis);
                 }},
        StepCase{"   expect button dbgSubGrupo.NMPRODUTO none   # trailing comment",
                 [](const Step& s) {
                   EXPECT_EQ(s.Button, ButtonKind::None);
                   // Text holds the statement without its leading blanks, its comment and the
                   // blanks before the comment.
                   EXPECT_EQ(s.Text, "expect button dbgSubGrupo.NMPRODUTO none");
                 }}));

TEST(ScriptParser, KeepsLineNumbersAndSkipsBlankAndCommentLines) {
  const auto steps = ParseScript("# opens the module twice\n\nopen\r\n   \n  open # again\nclose");
  // This has to be an ASSERT: the lines below index the vector and would read past its end if
  // steps were missing.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].Line, 3);
  EXPECT_EQ(steps[0].Text, "open");
  EXPECT_EQ(steps[1].Line, 5);
  EXPECT_EQ(steps[1].Text, "open");
  EXPECT_EQ(steps[2].Line, 6);
}

// Line is the 1-based number of the faulty line within Script, and MessagePart needs to be only a
// fragment of the message, so the wording around it can change freely.
struct ErrorCase {
  const char* Script;
  int Line;
  const char* MessagePart;
};

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, NameTheLineAndTheFault) {
  const ErrorCase& c = GetParam();
  try {
    ParseScript(c.Script);
    // Reached only when the parser accepts the script. An exception of another type is not caught
    // below, and gtest reports it as a failure.
    FAIL() << c.Script << ": accepted";
  } catch (const ScriptSyntaxError& e) {
    EXPECT_EQ(e.Line(), c.Line) << e.what();
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("line " + std::to_string(c.Line) + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.MessagePart), std::string::npos) << message;
  }
}

// A fault on a later line rejects the whole script, even after valid steps. Several rows pin
// edges: F13 lies just past the last function key accepted above, "Tab+" lacks a key after the
// plus, and button words are case-sensitive although key modifiers are not. Fragments such as
// "No|OK|Yes" and "left|none|right" also fix the order in which the allowed words are listed, so
// adding a word or reordering them can break these rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(
        ErrorCase{"open\njump medCia", 2, "jump: unknown step"},
        ErrorCase{"open\n\nopen now", 3, "unexpected now"}, ErrorCase{"focus", 1, "focus: missing NAME"},
        ErrorCase{"focus \"medCia\"", 1, "without quotes"},
        ErrorCase{"type abc", 1, "in double quotes, found abc"},
        ErrorCase{"type \"abc", 1, "unterminated text"},
        ErrorCase{"type \"abc\"def", 1, "followed by a blank"},
        ErrorCase{"type a\"b\"", 1, "quote inside a word"},
        ErrorCase{"type \"a\" \"b\"", 1, "unexpected text \"b\""}, ErrorCase{"key", 1, "missing KEY"},
        ErrorCase{"key Tab Hyper+Tab", 1, "unknown key Hyper+Tab"},
        ErrorCase{"key F13", 1, "unknown key F13"}, ErrorCase{"key Tab+", 1, "unknown key Tab+"},
        ErrorCase{"choose cbbTrecho", 1, "missing the item"},
        ErrorCase{"cell dbgSubGrupo", 1, "missing FIELD"},
        ErrorCase{"cell dbgSubGrupo F 0", 1, "ROW (a whole number from 1)"},
        ErrorCase{"answer yes", 1, "expected the button No|OK|Yes, found yes"},
        ErrorCase{"lookup 0", 1, "a row number from 1 or cancel"},
        ErrorCase{"lookup first", 1, "or cancel, found first"},
        ErrorCase{"\"open\"", 1, "starts with its name"}, ErrorCase{"expect", 1, "missing what to expect"},
        ErrorCase{"expect colour x", 1, "unknown expectation colour"},
        ErrorCase{"expect enabled medCia yes", 1, "false|true, found yes"},
        ErrorCase{"expect state cds editing", 1, "browse|edit|inactive|insert"},
        ErrorCase{"expect rows cds -1", 1, "the row count"}, ErrorCase{"expect rows cds 2x", 1, "found 2x"},
        ErrorCase{"expect drawn g 1 F \"x\" center", 1, "left|none|right"},
        ErrorCase{"expect drawn g 0 F \"x\" left", 1, "ROW"},
        ErrorCase{"expect button dbgSubGrupo ellipsis", 1, "expected GRID.FIELD"},
        ErrorCase{"expect button dbgSubGrupo. none", 1, "expected GRID.FIELD"},
        ErrorCase{"expect items g \"a\" b", 1, "an item in double quotes"},
        ErrorCase{"expect message", 1, "missing the message"},
        ErrorCase{"expect nomessage \"x\"", 1, "unexpected"}));

}  // namespace
}  // namespace mac::hostapp::script
