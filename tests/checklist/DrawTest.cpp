// MAC03000's subgroup grid paints its data cells itself; these tests read the recording
// canvas the grid paints on, cell by cell.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/data/DataSet.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/DBGrids.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

// The fixture with the subgroups of AZL 4510's ECO service replaced by every form of parameter
// the grid draws.
const std::string kDrawData = std::string(kCheckListFixture) + R"(
DELETE FROM SUBGRUPO_SERVICO WHERE NRVOO = '4510' AND DTVOO = '2026-03-10 00:00:00' AND CDSERVICO = '0000000101';
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D01', '2010001', NULL, NULL, NULL, 12.5, '4');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D02', '2010001', NULL, NULL, NULL, 4, '2');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D03', '2010001', NULL, NULL, NULL, 7, '1');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D04', '2010001', NULL, NULL, NULL, 5, '3');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D05', '2010001', NULL, NULL, NULL, 30, '5');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D06', '2010001', NULL, NULL, NULL, NULL, '5');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D07', '2010001', NULL, NULL, NULL, NULL, '2');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D08', '2010001', NULL, NULL, NULL, NULL, '4');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D09', '2010001', NULL, NULL, NULL, 8, NULL);
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D10', '2010001', NULL, NULL, NULL, 3.6, '2');
INSERT INTO SUBGRUPO_SERVICO VALUES ('0001', '0010', '4510', '2026-03-10 00:00:00', '0001', '0001', '0000000101', 'D11', '2010001', NULL, NULL, NULL, 2.5, '9');
)";

// None goes with a null Text; the side is then not checked.
enum class Side { Left, Right, None };

struct CellCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* Name;
  // Counted from 1: row 1 is D01, row 10 is D10.
  int Row;             // record of the subgroup drawn
  const char* Field;   // the cell drawn
  char Separator;      // the user's decimal separator
  bool Selected;       // the cell is the grid's current cell
  bool GridFocused;
  const char* Text;    // what stays visible in the cell; null: nothing
  Side Alignment;
};

class DrawnCell : public ::testing::TestWithParam<CellCase> {
protected:
  // The order matters: the subgroup page needs the services loaded first. The count of 11 proves
  // that the rows of kDrawData replaced the fixture's own; a failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    fx.OpenModule();
    ASSERT_TRUE(fx.LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG"));
    ASSERT_TRUE(fx.PickPage("tshSubGrupo"));
    ASSERT_EQ(fx.Find<TDataSet>("cdsSubGrupo").RecordCount(), 11);
  }
  // The separator belongs to the whole process, so it is put back even after a failed ASSERT;
  // otherwise the case with '.' would change the texts of later tests.
  void TearDown() override { FormatSettings().DecimalSeparator = savedSeparator; }

  // Static, because it runs while fx is still being initialised. The mask turns the stored code
  // 2010001 into 2.01.0001.
  static ScreenFixtureOptions Options() {
    ScreenFixtureOptions o{.ServerSql = kDrawData};
    o.Context.product_code_mask = "9.99.9999;0;_";
    return o;
  }

  ScreenFixture fx{Options()};
  char savedSeparator = FormatSettings().DecimalSeparator;
};

TEST_P(DrawnCell, ShowsItsTextWhereAndHowTheRowCallsFor) {
  const CellCase& c = GetParam();
  auto& grid = fx.Find<TDBGrid>("dbgSubGrupo");
  FormatSettings().DecimalSeparator = c.Separator;
  // Selecting another column of the row leaves the drawn cell unselected.
  const std::string other = std::string(c.Field) == "NMPRODUTO" ? "CDARVPROD" : "NMPRODUTO";
  // The current row becomes the drawn row in both cases; only the column differs. An unselected
  // CONFIGSUBGRUPO cell is drawn with NMPRODUTO current, an unselected NMPRODUTO cell with
  // CDARVPROD current.
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", c.Selected ? std::string(c.Field) : other, c.Row));
  if (!c.GridFocused) {
    // Moving the focus to the page control leaves the grid its current cell but takes the focus
    // away.
    ASSERT_TRUE(fx.Focus("pgcPadrao"));
  }

  TRecordingCanvas canvas;
  grid.Paint(canvas);
  const TRect cell = grid.CellRect(grid.Row(), grid.Columns().IndexOfField(c.Field));

  // A cell may be filled more than once during a paint; only the last fill decides the colour the
  // user sees.
  const TCanvasOp* fill = canvas.LastFillCovering(cell);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->BrushColor, c.Selected ? clHighlight : clInfoBk);
  const TCanvasOp* text = canvas.VisibleText(cell);
  if (!c.Text) {
    // The message reads text only when the check fails, and then text is not null.
    EXPECT_EQ(text, nullptr) << "drawn: " << text->Text;
  } else {
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, c.Text);
    EXPECT_EQ(text->Y, cell.Top + 2);
    // In a cell from 100 to 180, a text 20 wide starts at 158 when flush right and at 102 when
    // flush left.
    EXPECT_EQ(text->X, c.Alignment == Side::Right ? cell.Right - canvas.TextWidth(c.Text) - 2 : cell.Left + 2);
    EXPECT_EQ(text->BrushColor, c.Selected ? clHighlight : clInfoBk);
    EXPECT_EQ(text->FontColor, c.Selected ? clCaptionText : grid.Font().Color());
  }
  // The focus rectangle needs both: a current cell in an unfocused grid keeps its highlight but
  // has no rectangle.
  EXPECT_EQ(canvas.HasFocusRect(cell), c.Selected && c.GridFocused);
}

// What this cell shows depends on the row's type, the last value of each INSERT. Type 4 gives a
// percentage with two decimals, 2 a ratio to one (3.6 rounds to "1:4"), 1 a dash whatever the
// value, 3 nothing even with a value, and 5 the plain number. An empty value counts as zero for
// types 2 and 4 but draws nothing for type 5. A missing or unknown type gives the plain number,
// flush left.
constexpr const char* kParam = "CONFIGSUBGRUPO";

INSTANTIATE_TEST_SUITE_P(
    Cells, DrawnCell,
    ::testing::Values(
        CellCase{"LoadingAsPercent", 1, kParam, ',', false, true, "12,50%", Side::Right},
        CellCase{"LoadingWithPointSeparator", 1, kParam, '.', false, true, "12.50%", Side::Right},
        CellCase{"FixedProportionAsRatio", 2, kParam, ',', false, true, "1:4", Side::Right},
        CellCase{"RatioRoundsToWholeNumber", 10, kParam, ',', false, true, "1:4", Side::Right},
        CellCase{"PerPassengerWhateverTheValue", 3, kParam, ',', false, true, " - ", Side::Right},
        CellCase{"VariableDrawsNothing", 4, kParam, ',', false, true, nullptr, Side::None},
        CellCase{"FixedQuantityAsEditText", 5, kParam, ',', false, true, "30", Side::Right},
        CellCase{"FixedQuantityEmpty", 6, kParam, ',', false, true, nullptr, Side::None},
        CellCase{"EmptyRatioCountsAsZero", 7, kParam, ',', false, true, "1:0", Side::Right},
        CellCase{"EmptyLoadingCountsAsZero", 8, kParam, ',', false, true, "0,00%", Side::Right},
        CellCase{"NoTypeFlushLeft", 9, kParam, ',', false, true, "8", Side::Left},
        CellCase{"UnknownTypeFlushLeft", 11, kParam, ',', false, true, "2,5", Side::Left},
        CellCase{"ProductCodeThroughItsMask", 1, "CDARVPROD", ',', false, true, "2.01.0001", Side::Left},
        CellCase{"NameFlushLeft", 1, "NMPRODUTO", ',', false, true, "Sanduíche de queijo", Side::Left},
        CellCase{"TypeAsItsCatalogueText", 1, "IDPROPSGPROD", ',', false, true, "Loading", Side::Left},
        CellCase{"CurrentCellWithFocus", 2, kParam, ',', true, true, "1:4", Side::Right},
        CellCase{"CurrentCellWithoutFocus", 2, kParam, ',', true, false, "1:4", Side::Right},
        CellCase{"CurrentVariableCell", 4, kParam, ',', true, true, nullptr, Side::None},
        CellCase{"CurrentNameCellWithoutFocus", 9, "NMPRODUTO", ',', true, false, "Sanduíche de queijo", Side::Left}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace mac::testing
