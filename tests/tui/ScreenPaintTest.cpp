// The real screens against the real app server, painted onto cells at the sizes of real
// terminals: nothing overlaps, nothing is cut, and what the screens hold is on screen.
#include <gtest/gtest.h>

#include "host/BtnPesquisa.h"
#include "hostapp/ButtonLabels.h"
#include "hostapp/tui/DesktopPainter.h"
#include "hostapp/tui/DropList.h"
#include "hostapp/tui/StatusLine.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/text/Utf8.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::hostapp::tui {
namespace {

using mac::testing::ScreenFixture;

struct TerminalSize {
  int Cols, Rows;
};
constexpr TerminalSize kSizes[] = {{80, 24}, {100, 30}, {132, 43}};

int Length(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

std::string ScreenText(const CellBuffer& b) {
  std::string s;
  for (int row = 0; row < b.Rows(); ++row) s += b.RowText(row) + "\n";
  return s;
}

// A control that only holds others: what lies on it may share its cells.
bool IsContainer(const TControl* c) {
  return dynamic_cast<const TPanel*>(c) || dynamic_cast<const TGroupBox*>(c) || dynamic_cast<const TScrollBox*>(c) ||
         dynamic_cast<const TTabSheet*>(c) || dynamic_cast<const TPageControl*>(c);
}

// The form painted alone in the window it gets on a terminal of that size.
struct PaintedForm {
  CellBuffer Buffer;
  WindowPlacement Placement;
  std::vector<Hit> Hits;
};

PaintedForm Paint(TForm& form, TerminalSize size) {
  PaintedForm p{CellBuffer(size.Cols, size.Rows), {}, {}};
  p.Placement = PlaceForm(form, DesktopCells(size.Cols, size.Rows));
  FormPainter painter(p.Buffer, p.Placement, true);
  painter.Paint(form);
  p.Hits = painter.Hits();
  return p;
}

// A label without a caption (a message line before its message) shows nothing to place.
bool IsBlankLabel(const TControl* c) {
  const auto* label = dynamic_cast<const TLabel*>(c);
  return label && label->Caption().empty();
}

// Every control on its own cells, each showing all it holds, inside its window on screen; a
// form holds at least `leastControls` of them.
void ExpectLaidOutCleanly(TForm& form, TerminalSize size, std::size_t leastControls = 6) {
  const PaintedForm p = Paint(form, size);
  const std::string where = form.Name() + " at " + std::to_string(size.Cols) + "x" + std::to_string(size.Rows);
  EXPECT_GE(p.Placement.Frame.Left, 0) << where;
  EXPECT_LE(p.Placement.Frame.Right, size.Cols) << where;
  EXPECT_GE(p.Placement.Frame.Top, 1) << where;
  EXPECT_LE(p.Placement.Frame.Bottom, size.Rows - 1) << where;

  std::vector<Hit> leaves;
  for (const Hit& h : p.Hits)
    if (!h.Page && h.NavButton < 0 && !IsContainer(h.Control) && !IsBlankLabel(h.Control)) leaves.push_back(h);
  ASSERT_GE(leaves.size(), leastControls) << where;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const Hit& a = leaves[i];
    EXPECT_FALSE(IsEmpty(a.Cells)) << where << ": " << a.Control->Name() << " has no cell";
    EXPECT_TRUE(Intersect(a.Cells, p.Placement.Client) == a.Cells) << where << ": " << a.Control->Name() << " is cut by the window";
    for (std::size_t j = i + 1; j < leaves.size(); ++j)
      EXPECT_TRUE(IsEmpty(Intersect(a.Cells, leaves[j].Cells)))
          << where << ": " << a.Control->Name() << " overlaps " << leaves[j].Control->Name();

    int needed = 1;
    if (auto* label = dynamic_cast<TLabel*>(a.Control)) needed = Length(StripHotKey(label->Caption()));
    if (auto* edit = dynamic_cast<TCustomEdit*>(a.Control)) needed = Length(edit->DisplayText());
    if (auto* combo = dynamic_cast<TComboBox*>(a.Control))
      for (const std::string& item : combo->Items()) needed = std::max(needed, Length(item) + 2);
    if (auto* button = dynamic_cast<TSpeedButton*>(a.Control)) needed = Length(ToolButtonLabel(*button));
    EXPECT_GE(a.Cells.Width(), needed) << where << ": " << a.Control->Name() << " is cut";
  }
}

// The window's frame drawn whole on the desktop of that size: its four corners, its sides and
// its bottom edge on screen, between the menu bar and the status line.
void ExpectFrameWhole(const CellBuffer& b, const CellRect& frame, const std::string& where) {
  ASSERT_TRUE(frame.Left >= 0 && frame.Right <= b.Cols() && frame.Top >= 1 && frame.Bottom <= b.Rows() - 1)
      << where << ": the frame runs off the desktop";
  const int right = frame.Right - 1, bottom = frame.Bottom - 1;
  EXPECT_EQ(b.At(frame.Left, frame.Top).Ch, U'┌') << where;
  EXPECT_EQ(b.At(right, frame.Top).Ch, U'┐') << where;
  EXPECT_EQ(b.At(frame.Left, bottom).Ch, U'└') << where;
  EXPECT_EQ(b.At(right, bottom).Ch, U'┘') << where;
  for (int row = frame.Top + 1; row < bottom; ++row) {
    EXPECT_EQ(b.At(frame.Left, row).Ch, U'│') << where << ", row " << row;
    EXPECT_EQ(b.At(right, row).Ch, U'│') << where << ", row " << row;
  }
  for (int col = frame.Left + 1; col < right; ++col) EXPECT_EQ(b.At(col, bottom).Ch, U'─') << where << ", col " << col;
}

class ScreenPaint : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(fx.OpenModule(), nullptr);
    ASSERT_TRUE(fx.OpenSubGroups());
  }
  TForm& Screen() { return *ScreenFixture::FormNamed("frmManCheckListAb"); }

  ScreenFixture fx{{.ServerSql = mac::testing::kCheckListFixture}};
};

TEST_F(ScreenPaint, TheSubgroupPageFitsEveryTerminalSizeWithNothingOverlappedOrCut) {
  for (TerminalSize size : kSizes) ExpectLaidOutCleanly(Screen(), size);
  ASSERT_TRUE(fx.PickPage("tshPadrao"));
  for (TerminalSize size : kSizes) ExpectLaidOutCleanly(Screen(), size);
}

TEST_F(ScreenPaint, TheDesktopShowsTheFilterTheTabsAndTheSubgroupRows) {
  for (TerminalSize size : kSizes) {
    CellBuffer buffer(size.Cols, size.Rows);
    MenuBarState menu;
    menu.SetMenus(BarMenus(&fx.MainWindow()));
    PaintDesktop(buffer, &fx.MainWindow(), menu, "F10 Menu");
    const std::string screen = ScreenText(buffer);
    for (const char* text : {"Operação", "Manutenção Check List (Abordagem)", "MAC03000", "Filial",
                             "0001", "Cozinha Guarulhos", "Data", "10/03/2026", "Cia/Vôo/Trecho", "AZL", "4510",
                             "GRU-GIG", " Serviço ", "[Sub-Grupo]", "Proporção", "Refeição quente econômica", "F10 Menu"})
      EXPECT_NE(screen.find(text), std::string::npos) << size.Cols << "x" << size.Rows << ": no \"" << text << "\"\n"
                                                      << screen;
    // The navigator's buttons stand on the row of the service's name beside them.
    const std::string service = fx.Find<TDBText>("dbtNome").Text();
    ASSERT_FALSE(service.empty());
    bool navigatorBesideName = false;
    for (int r = 0; r < buffer.Rows(); ++r) {
      const std::string line = buffer.RowText(r);
      if (line.find(service) != std::string::npos && line.find("|<") != std::string::npos) navigatorBesideName = true;
    }
    EXPECT_TRUE(navigatorBesideName) << size.Cols << "x" << size.Rows << "\n" << screen;
    // One screen row per subgroup, in the grid's order.
    TDataSet& subgroups = fx.Find<TDataSet>("cdsSubGrupo");
    int lastRow = -1;
    for (int rec = 1; rec <= subgroups.RecordCount(); ++rec) {
      TDataSet::DisplayRecord row(subgroups, rec);
      const std::string product = subgroups.FieldByName("NMPRODUTO")->AsString();
      int found = -1;
      for (int r = 0; r < buffer.Rows() && found < 0; ++r)
        if (buffer.RowText(r).find(product) != std::string::npos && r > lastRow) found = r;
      EXPECT_GT(found, lastRow) << product << "\n" << screen;
      lastRow = found;
    }
  }
}

// The grid's columns take the room the grid leaves on its right before a title or a value is
// cut; the designed widths come back after painting.
TEST_F(ScreenPaint, GridColumnsTakeTheRoomBesideThemBeforeTheirTextsAreCut) {
  TDBGrid& grid = fx.Find<TDBGrid>("dbgSubGrupo");
  std::vector<int> designed;
  for (int i = 0; i < grid.Columns().Count(); ++i) designed.push_back(grid.Columns().Items(i)->Width());
  for (TerminalSize size : kSizes) {
    CellBuffer buffer(size.Cols, size.Rows);
    MenuBarState menu;
    PaintDesktop(buffer, &fx.MainWindow(), menu, "");
    const std::string screen = ScreenText(buffer);
    for (const char* text : {"Configuração", "Prop. Variável", "Guardanapo"})
      EXPECT_NE(screen.find(text), std::string::npos) << size.Cols << "x" << size.Rows << ": no \"" << text << "\"\n"
                                                      << screen;
  }
  for (int i = 0; i < grid.Columns().Count(); ++i) EXPECT_EQ(grid.Columns().Items(i)->Width(), designed[i]);
}

// F4 opens the proportion type's pick list as Alt+Down does: framed, in the lists' colours.
TEST_F(ScreenPaint, F4OpensThePickListFramedInItsOwnColours) {
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "IDPROPSGPROD", 2));
  ASSERT_TRUE(fx.Key(VK_F4));
  ASSERT_TRUE(fx.Find<TDBGrid>("dbgSubGrupo").PickListDropped());
  CellBuffer buffer(80, 24);
  MenuBarState menu;
  PaintDesktop(buffer, &fx.MainWindow(), menu, "");
  int row = -1, col = -1;
  for (int r = 0; r < buffer.Rows() && row < 0; ++r) {
    const std::vector<char32_t> line = Utf8Decode(buffer.RowText(r));
    const std::vector<char32_t> item = Utf8Decode("\xE2\x94\x82 Qtde. Fixa");
    for (std::size_t c = 0; c + item.size() <= line.size(); ++c)
      if (std::equal(item.begin(), item.end(), line.begin() + static_cast<std::ptrdiff_t>(c))) {
        row = r;
        col = static_cast<int>(c);
        break;
      }
  }
  ASSERT_GE(row, 0) << ScreenText(buffer);
  EXPECT_EQ(buffer.At(col, row).Style.Bg, DropListStyle().Bg);
  EXPECT_EQ(buffer.At(col + 2, row).Style.Bg, DropListStyle().Bg);
  ASSERT_TRUE(fx.Key(VK_F4));  // and closes it
  EXPECT_FALSE(fx.Find<TDBGrid>("dbgSubGrupo").PickListDropped());
}

TEST_F(ScreenPaint, TheCurrentCellIsPaintedFromTheScreensOwnDrawingInTheSelectionColours) {
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 2));
  CellBuffer buffer(80, 24);
  MenuBarState menu;
  const DesktopPaint paint = PaintDesktop(buffer, &fx.MainWindow(), menu, "");
  auto& grid = fx.Find<TDBGrid>("dbgSubGrupo");
  // The grid's cells: the hit of the grid control.
  CellRect gridCells;
  for (const Hit& h : paint.Hits)
    if (h.Control == &grid) gridCells = h.Cells;
  ASSERT_FALSE(IsEmpty(gridCells));
  int selected = 0, underlined = 0;
  std::string selectedText;
  for (int row = gridCells.Top; row < gridCells.Bottom; ++row)
    for (int col = gridCells.Left; col < gridCells.Right; ++col) {
      const Cell& cell = buffer.At(col, row);
      if (cell.Style.Bg != clHighlight) continue;
      ++selected;
      if (cell.Style.Underline) ++underlined;
      if (cell.Ch == U' ') continue;
      EXPECT_EQ(cell.Style.Fg, clCaptionText);
      selectedText += Utf8Encode(cell.Ch);
    }
  EXPECT_GT(selected, 3);
  EXPECT_EQ(underlined, selected) << "the focus frame covers the current cell";
  // 0000000002 is a fixed proportion of 2: the screen draws it as "1:2".
  EXPECT_EQ(selectedText, "1:2");
}

TEST_F(ScreenPaint, DisabledPagesAndCommandsLookDisabled) {
  auto tabStyle = [&](const CellBuffer& buffer, const std::string& caption) {
    for (int row = 0; row < buffer.Rows(); ++row) {
      const std::string text = buffer.RowText(row);
      const std::size_t at = text.find(caption);
      if (at != std::string::npos) return buffer.At(Length(text.substr(0, at)), row).Style;
    }
    ADD_FAILURE() << "no " << caption;
    return CellStyle{};
  };
  // Back in the filter the services are closed and page "Sub-Grupo" cannot be picked.
  ASSERT_TRUE(fx.Focus("medCia"));
  ASSERT_FALSE(fx.Find<TTabSheet>("tshSubGrupo").Enabled());
  CellBuffer filtering(80, 24);
  PaintDesktop(filtering, &fx.MainWindow(), MenuBarState{}, "");
  EXPECT_TRUE(tabStyle(filtering, "Sub-Grupo").Dim);
  EXPECT_EQ(tabStyle(filtering, "Sub-Grupo").Fg, clGrayText);
  EXPECT_FALSE(tabStyle(filtering, "Serviço").Dim);
  // Each tool button looks as enabled as it is ("Gravar" has nothing to save in browse).
  auto expectButtonsAsEnabled = [&](const CellBuffer& buffer) {
    for (const char* name : {"sbtIncluir", "sbtAlterar", "sbtExcluir", "sbtGravar", "sbtCancelar", "sbtFechar"}) {
      const auto& button = fx.Find<TSpeedButton>(name);
      EXPECT_EQ(tabStyle(buffer, button.Caption()).Dim, !button.Enabled()) << name;
    }
  };
  ASSERT_FALSE(fx.Find<TSpeedButton>("sbtGravar").Enabled());
  ASSERT_TRUE(fx.Find<TSpeedButton>("sbtFechar").Enabled());
  expectButtonsAsEnabled(filtering);

  ASSERT_TRUE(fx.OpenSubGroups());
  CellBuffer loaded(80, 24);
  PaintDesktop(loaded, &fx.MainWindow(), MenuBarState{}, "");
  EXPECT_FALSE(tabStyle(loaded, "Sub-Grupo").Dim);
  expectButtonsAsEnabled(loaded);
}

TEST_F(ScreenPaint, AClickReachesTheControlOrTabUnderItAndNothingOnABarePartOfTheWindow) {
  CellBuffer buffer(80, 24);
  MenuBarState menu;
  menu.SetMenus(BarMenus(&fx.MainWindow()));
  const DesktopPaint paint = PaintDesktop(buffer, &fx.MainWindow(), menu, "");
  // The first cell of a text on the screen.
  auto at = [&](const std::string& text) {
    for (int row = 0; row < buffer.Rows(); ++row) {
      const std::string line = buffer.RowText(row);
      if (const std::size_t pos = line.find(text); pos != std::string::npos)
        return std::pair{Length(line.substr(0, pos)), row};
    }
    ADD_FAILURE() << "no " << text;
    return std::pair{0, 0};
  };
  auto target = [&](const std::string& text) {
    const auto [col, row] = at(text);
    return FindClickTarget(paint, col, row);
  };
  EXPECT_EQ(target("Operação").Menu, 0);
  ASSERT_NE(target("Serviço ").Target, nullptr);
  EXPECT_EQ(target("Serviço ").Target->Page, &fx.Find<TTabSheet>("tshPadrao"));
  EXPECT_EQ(target("AZL").Target->Control, &fx.Find<TControl>("medCia"));
  EXPECT_EQ(target("GRU-GIG").Target->Control, &fx.Find<TControl>("cbbTrecho"));
  EXPECT_EQ(target("Cia/Vôo").Target->Control, &fx.Find<TControl>("lblCiaVooTrecho"));
  TDataSet& subgroups = fx.Find<TDataSet>("cdsSubGrupo");
  const std::string product = [&] {
    TDataSet::DisplayRecord second(subgroups, 2);
    return subgroups.FieldByName("NMPRODUTO")->AsString();
  }();
  EXPECT_EQ(target(product).Target->Control, &fx.Find<TControl>("dbgSubGrupo"));
  EXPECT_EQ(target("Gravar").Target->Control, &fx.Find<TControl>("sbtGravar"));
  EXPECT_EQ(target(">|").Target->NavButton, static_cast<int>(nbLast));
  // Between the filter's rows lies the bare panel; outside the window, the bare desktop.
  const auto [col, row] = at("AZL");
  EXPECT_EQ(FindClickTarget(paint, col, row - 1).Target, nullptr);
  EXPECT_EQ(FindClickTarget(paint, 0, 12).Target, nullptr);
  EXPECT_EQ(FindClickTarget(paint, 0, 12).Menu, -1);
}

// Wide enough for every hint, so that each case sees them all.
constexpr int kWideStatus = 200;

std::string StatusOf(const TForm& form, int width = kWideStatus) { return StatusText(&form, form.ActiveControl(), width); }

TEST_F(ScreenPaint, TheStatusLineNamesOnlyTheKeysThatActWhereTheFocusIs) {
  const struct {
    const char* Label;
    std::function<void()> Move;
    std::vector<const char*> Has;
    std::vector<const char*> HasNot;
  } cases[] = {
      {"branch edit", [&] { fx.Focus("medFilial"); }, {"F2 Pesquisar", "F5 Verificar", "F10(Esc 0) Menu", "Alt+letra botão"},
       {"F9", "página", "registro"}},
      {"leg combo", [&] { fx.Focus("cbbTrecho"); }, {"F4/Alt+\xE2\x86\x93 lista"}, {"F2"}},
      {"services grid", [&] { fx.LoadServices("0001", mac::testing::kFlightDay, "AZL", "4510", "GRU-GIG"); },
       {"Alt+PgUp/PgDn registro", "Ctrl+Tab(F6) página"}, {"Ins inclui", "Ctrl+Del", "F2"}},
      // Subgroups are never added or removed on this screen, and F9 names what it opens.
      {"variable proportion cell", [&] { fx.PickPage("tshSubGrupo"); fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 3); },
       // The services' navigator lies beside the pages: it steps the services from here too.
       {"F9/Ctrl+Enter(^J) proporção variável", "Ctrl+Tab(F6) página", "Alt+PgUp/PgDn registro"},
       {"Ins", "Ctrl+Del", "F2"}},
      {"fixed proportion cell", [&] { fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 2); }, {"Enter edita"}, {"F9", "Ins"}},
      {"proportion type cell", [&] { fx.SelectCell("dbgSubGrupo", "IDPROPSGPROD", 2); },
       {"F4/Alt+\xE2\x86\x93 lista"}, {"F9", "Enter edita", "Esc cancela"}},
  };
  for (const auto& c : cases) {
    c.Move();
    const std::string status = StatusOf(Screen());
    for (const char* part : c.Has) EXPECT_NE(status.find(part), std::string::npos) << c.Label << ": " << status;
    for (const char* part : c.HasNot) EXPECT_EQ(status.find(part), std::string::npos) << c.Label << ": " << status;
  }
  EXPECT_NE(StatusText(nullptr, nullptr, kWideStatus).find("F10(Esc 0) Menu"), std::string::npos);
}

// At every width: whole hints only, in the order of importance, F1 always at the end.
TEST_F(ScreenPaint, TheStatusLineLeavesOutWhatDoesNotFitAndKeepsF1) {
  fx.Focus("medFilial");
  const std::vector<KeyHint> hints = StatusHints(&Screen(), Screen().ActiveControl());
  for (int width : {12, 40, 78, 98, 130}) {
    const std::string line = FitStatus(hints, width);
    SCOPED_TRACE(line);
    EXPECT_LE(Length(line), width);
    ASSERT_GE(line.size(), std::string("F1 Teclas").size());
    EXPECT_EQ(line.substr(line.size() - std::string("F1 Teclas").size()), "F1 Teclas");
    std::size_t from = 0;
    for (const KeyHint& hint : hints) {
      const std::size_t at = line.find(hint.Text() + "  ", from);
      if (at != std::string::npos) from = at + hint.Text().size();
    }
    // Every hint shown was found whole and in order: nothing but F1 is left after them.
    EXPECT_EQ(line.substr(from + (from ? 2 : 0)), "F1 Teclas");
  }
  EXPECT_EQ(FitStatus(hints, 78).find("F2 Pesquisar"), 0u);  // the focused control's key first
}

TEST_F(ScreenPaint, TheVariableProportionDialogFitsAndShowsItsRanges) {
  bool painted = false;
  fx.WhileModal([&] {
    TForm* dialog = ScreenFixture::FormNamed("frmPropSGProd");
    ASSERT_NE(dialog, nullptr);
    for (TerminalSize size : kSizes) ExpectLaidOutCleanly(*dialog, size);
    CellBuffer buffer(80, 24);
    MenuBarState menu;
    PaintDesktop(buffer, &fx.MainWindow(), menu, "");
    const std::string screen = ScreenText(buffer);
    for (const char* text : {"Proporção Variável  de SubGrupo", "MAC03001", "Pax Inicial", "Pax Final", "Quantidade",
                             "OK", "Fechar"})
      EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    painted = true;
  });
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 3));
  fx.ClickEllipsis("dbgSubGrupo");
  EXPECT_TRUE(painted);
}

// Delete and Ctrl+Delete act only on the quantity of a stored range (or on a new row).
TEST_F(ScreenPaint, TheVariableProportionDialogOffersDeletionOnlyWhereItActs) {
  std::string onPax, onQuantity;
  fx.WhileModal([&] {
    TForm* dialog = ScreenFixture::FormNamed("frmPropSGProd");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTPAXINI", 1));
    onPax = StatusOf(*dialog);
    ASSERT_TRUE(fx.SelectCell("dbgPropVarSG", "QTSUBGRUPO", 1));
    onQuantity = StatusOf(*dialog);
  });
  ASSERT_TRUE(fx.SelectCell("dbgSubGrupo", "CONFIGSUBGRUPO", 3));
  fx.ClickEllipsis("dbgSubGrupo");
  EXPECT_EQ(onPax.find("Ctrl+Del"), std::string::npos) << onPax;
  EXPECT_EQ(onPax.find("Enter edita"), std::string::npos) << onPax;  // a stored bound takes no typing
  EXPECT_NE(onQuantity.find("Ctrl+Del(^D) exclui"), std::string::npos) << onQuantity;
  EXPECT_EQ(onQuantity.find("F10"), std::string::npos) << onQuantity;  // no menu under a modal form
}

// Each of the planners' tools, opened by its key, fits every terminal size: its frame whole on
// the desktop, nothing in it overlapped or cut.
TEST_F(ScreenPaint, ThePlannersToolsFitEveryTerminalSizeWithTheirFramesWhole) {
  struct Tool {
    Word Key;
    const char* Form;
    const char* PathEdit;  // holds the working folder, however long: a file name typed there instead
  };
  const Tool tools[] = {{'R', "frmCopiaRegras", nullptr},
                        {'L', "frmPreviaCarga", nullptr},
                        {'U', "frmHistSubGrupo", nullptr},
                        {'E', "frmGravaLista", "edtArquivo"},
                        {'P', "frmGravaLista", "edtArquivo"}};
  for (const Tool& tool : tools) {
    bool painted = false;
    fx.RunWhileModal({[&] {
                       TForm* dialog = ScreenFixture::FormNamed(tool.Form);
                       ASSERT_NE(dialog, nullptr) << tool.Form;
                       if (tool.PathEdit) fx.Find<TEdit>(tool.PathEdit).SetText("/tmp/AZL-1234-GRU-GIG.csv");
                       for (TerminalSize size : kSizes) {
                         ExpectLaidOutCleanly(*dialog, size, 4);
                         CellBuffer buffer(size.Cols, size.Rows);
                         MenuBarState menu;
                         PaintDesktop(buffer, &fx.MainWindow(), menu, "");
                         ExpectFrameWhole(buffer, PlaceForm(*dialog, DesktopCells(size.Cols, size.Rows)).Frame,
                                          std::string(tool.Form) + " at " + std::to_string(size.Cols) + "x" +
                                              std::to_string(size.Rows));
                       }
                       painted = true;
                     }},
                     [&] { fx.Key(tool.Key, {ssCtrl}); });
    EXPECT_TRUE(painted) << tool.Form << " did not open";
  }
}

}  // namespace
}  // namespace mac::hostapp::tui
