/*
 * Describes the desktop as JSON for the page. DescribeDesktop runs one Writer over each shown
 * form; it walks the visible controls and gives each an entry of its own, which its parent names
 * by key, so the tree is rebuilt from the keys. Grids are painted on a recording canvas and sent
 * as drawing operations together with the layout that clicks need. The forms share one set of font
 * keys, and the menu bar is written separately.
 */
#include "hostapp/web/DesktopState.h"

#include <algorithm>

#include "host/BtnPesquisa.h"
#include "host/ButtonFlat.h"
#include "hostapp/ButtonLabels.h"
#include "hostapp/ShownParts.h"
#include "platform/data/DataSet.h"
#include "platform/data/JsonWriter.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::web {

namespace {

// The classic desktop's system colours, by index.
constexpr std::uint32_t kSystemColors[] = {
    0xC8C8C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8, 0x808080, 0x808080,
    0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000, 0xFFFFE1};

const char* AlignmentName(TAlignment a) {
  return a == taRightJustify ? "right" : a == taCenter ? "center" : "left";
}

// Writes a single form and is then done: w_ is left pointing at a local of Form, and unnamed_
// counts from the start for one form only. The four references it holds must outlive it.
class Writer {
public:
  Writer(const TextMetrics& metrics, const RowSelection& marks, std::set<std::string>& fonts, FormState& out)
      : metrics_(metrics), marks_(marks), fonts_(fonts), out_(out) {}

  // Writes the form's own entry into a local writer, while the controls found on the way go to
  // out_.Controls. Json therefore holds only the keys of the form's direct children, not their
  // contents.
  void Form(TForm& form, bool active) {
    form_ = &form;
    active_ = active;
    JsonWriter header;
    w_ = &header;
    const TRect client = form.ClientRect();
    const TPosition pos = form.Position();
    w_->BeginObject();
    w_->Key("key").String(form.Name());
    w_->Key("caption").String(form.Caption());
    // Modal is tested first, so a modal form is "modal" whatever its style.
    w_->Key("kind").String(form.Modal() ? "modal" : form.FormStyle() == fsMDIChild ? "child" : "normal");
    // The position is sent in either case; this flag tells that the form asks to be centred.
    w_->Key("centred").Bool(pos == poScreenCenter || pos == poDesktopCenter || pos == poMainFormCenter ||
                           pos == poOwnerFormCenter);
    w_->Key("x").Integer(form.Left()).Key("y").Integer(form.Top());
    w_->Key("w").Integer(form.Width()).Key("h").Integer(form.Height());
    w_->Key("cw").Integer(client.Width()).Key("ch").Integer(client.Height());
    w_->Key("frame").Bool(form.BorderStyle() != bsNone);
    w_->Key("active").Bool(active);
    w_->Key("bg").String(CssColor(form.Color()));
    Font(form.Font());
    Children(form);
    w_->EndObject();
    out_.Key = form.Name();
    out_.Json = header.Take();
  }

private:
  // Writes the font by key and colour, and notes the key in the shared set, where a font used by
  // many controls appears once. The colour is not taken from the key, so it is written beside it.
  void Font(const TFont& font) {
    const std::string key = FontKey(font);
    fonts_.insert(key);
    w_->Key("font").String(key);
    w_->Key("fg").String(CssColor(font.Color()));
  }

  // A form that is not active may still have an ActiveControl; testing active_ keeps it from being
  // shown as focused.
  bool Focused(const TWinControl& c) const { return active_ && form_->ActiveControl() == &c; }

  // Names the children shown in the parent's entry; each child is an entry of its own.
  void Children(TWinControl& parent) {
    // A form's controls lie in its client area; every other parent's at its own origin.
    const TPoint origin = dynamic_cast<TForm*>(&parent) ? TPoint{} : parent.OriginInForm();
    // Set only when the parent is a page control, where just the active page is written; the
    // controls of the other pages are left out with them.
    const auto* pages = dynamic_cast<TPageControl*>(&parent);
    std::vector<std::pair<TControl*, std::string>> shown;
    for (TControl* c : parent.Controls()) {
      if (!c->Visible()) continue;
      if (auto* page = dynamic_cast<TTabSheet*>(c); page && pages && pages->ActivePage() != page) continue;
      // Keys are settled for the whole row of children before going deeper, so the list and the
      // entries agree. Two unnamed children become "~1" and "~2", and an unnamed child of the
      // first is then "~3". Hidden controls take no number, so showing one can shift the numbers
      // after it.
      shown.emplace_back(c, c->Name().empty() ? "~" + std::to_string(++unnamed_) : c->Name());
    }
    w_->Key("c").BeginArray();
    for (const auto& [c, key] : shown) w_->String(key);
    w_->EndArray();
    for (const auto& [c, key] : shown) Control(*c, key, origin);
  }

  // Writes one control and, through Details, what lies inside it. A child's entry is finished
  // within its parent's, so in out_.Controls children come before their parent.
  void Control(TControl& c, const std::string& key, TPoint parentOrigin) {
    JsonWriter entry;
    JsonWriter* const parentWriter = w_;
    // The helpers all write through w_, so it is turned to this entry and must be turned back
    // before returning: entry is a local, and the parent may still have keys to write.
    w_ = &entry;
    const TPoint origin = c.OriginInForm();
    w_->BeginObject();
    w_->Key("k").String(Kind(c));
    w_->Key("n").String(key);
    // Both origins are in form coordinates, so the difference is the place within the parent: a
    // button at 120 in a panel at 100 gets x 20.
    w_->Key("x").Integer(origin.X - parentOrigin.X).Key("y").Integer(origin.Y - parentOrigin.Y);
    w_->Key("w").Integer(c.Width()).Key("h").Integer(c.Height());
    w_->Key("en").Bool(c.EnabledInParents());
    w_->Key("bg").String(CssColor(c.Color()));
    if (!c.Hint().empty()) w_->Key("hint").String(c.Hint());
    Font(c.Font());
    if (auto* win = dynamic_cast<TWinControl*>(&c)) w_->Key("f").Bool(Focused(*win));
    Details(c);
    w_->EndObject();
    out_.Controls.emplace_back(key, entry.Take());
    w_ = parentWriter;
  }

  // The first match wins, so a class derived from another in this list has to be tested before it.
  // Whatever matches none is a plain "box".
  static const char* Kind(const TControl& c) {
    if (dynamic_cast<const TDBGrid*>(&c)) return "grid";
    if (dynamic_cast<const TCustomEdit*>(&c)) return "edit";
    if (dynamic_cast<const TComboBox*>(&c)) return "combo";
    if (dynamic_cast<const TButton*>(&c)) return "button";
    if (dynamic_cast<const TBtnPesquisa*>(&c)) return "lookup";
    if (dynamic_cast<const TSpeedButton*>(&c)) return "tool";
    if (dynamic_cast<const TLabel*>(&c)) return "label";
    if (dynamic_cast<const TDBText*>(&c)) return "dbtext";
    if (dynamic_cast<const TDBNavigator*>(&c)) return "nav";
    if (dynamic_cast<const TPageControl*>(&c)) return "pages";
    if (dynamic_cast<const TTabSheet*>(&c)) return "page";
    if (dynamic_cast<const TGroupBox*>(&c)) return "group";
    if (dynamic_cast<const TPanel*>(&c)) return "panel";
    return "box";
  }

  // Adds what the kind of control needs. The branches that return are for controls whose children
  // are not written; page controls, panels and other containers run on to the end, where Children
  // adds theirs. A new branch for a container must not return early.
  void Details(TControl& c) {
    if (auto* grid = dynamic_cast<TDBGrid*>(&c)) return Grid(*grid);
    if (auto* edit = dynamic_cast<TCustomEdit*>(&c)) {
      w_->Key("text").String(edit->DisplayText());
      w_->Key("caret").Integer(edit->CaretPos());
      w_->Key("ss").Integer(edit->SelStart()).Key("sl").Integer(edit->SelLength());
      return;
    }
    if (auto* combo = dynamic_cast<TComboBox*>(&c)) {
      w_->Key("text").String(combo->Text());
      // The items go out only while the list is open, so a closed combo costs just its text.
      if (combo->DroppedDown()) {
        w_->Key("items").BeginArray();
        for (const std::string& item : combo->Items().List()) w_->String(item);
        w_->EndArray();
        w_->Key("hl").Integer(combo->HighlightIndex());
        w_->Key("rows").Integer(combo->DropDownCount());
      }
      return;
    }
    if (auto* button = dynamic_cast<TButton*>(&c)) {
      w_->Key("caption").String(button->Caption());
      w_->Key("default").Bool(button->Default());
      return;
    }
    if (auto* tool = dynamic_cast<TSpeedButton*>(&c)) {
      // A flat button without a caption shows its picture for the state it is in.
      const auto* flat = dynamic_cast<const TButtonFlat*>(tool);
      // The caption is sent empty when there is a picture; a button with neither caption nor
      // picture gets the label ToolButtonLabel finds for it.
      const bool pictured = flat && tool->Caption().empty() && !flat->Glyph().Empty();
      w_->Key("caption").String(pictured ? std::string() : ToolButtonLabel(*tool));
      if (pictured) Glyph(flat->CurrentGlyph());
      w_->Key("down").Bool(tool->Down());
      return;
    }
    if (auto* label = dynamic_cast<TLabel*>(&c)) {
      w_->Key("caption").String(StripHotKey(label->Caption()));
      w_->Key("align").String(AlignmentName(label->Alignment()));
      w_->Key("auto").Bool(label->AutoSize());
      return;
    }
    if (auto* text = dynamic_cast<TDBText*>(&c)) {
      w_->Key("caption").String(text->Text());
      w_->Key("align").String(AlignmentName(text->Alignment()));
      return;
    }
    if (auto* nav = dynamic_cast<TDBNavigator*>(&c)) {
      w_->Key("buttons").BeginArray();
      // "b" is the button's TNavigateBtn number, not its place among the visible ones, because a
      // "nav" message names the button by that number. Hidden buttons leave gaps: 0, 1, 4 is a
      // valid list.
      for (int b = nbFirst; b <= nbRefresh; ++b) {
        const auto button = static_cast<TNavigateBtn>(b);
        if (!nav->VisibleButtons().Contains(button)) continue;
        w_->BeginObject().Key("b").Integer(b).Key("n").String(NavigateBtnName(button));
        w_->Key("mark").String(NavigatorMark(button));
        w_->Key("hint").String(nav->ButtonHint(button)).Key("en").Bool(nav->ButtonEnabled(button)).EndObject();
      }
      w_->EndArray();
      return;
    }
    if (auto* pages = dynamic_cast<TPageControl*>(&c)) {
      w_->Key("tabs").BeginArray();
      for (TTabSheet* page : pages->PageList()) {
        // A page without a visible tab is missing here, yet if it is the active page its controls
        // are still written by Children.
        if (!page->TabVisible()) continue;
        w_->BeginObject().Key("n").String(page->Name()).Key("caption").String(page->Caption());
        w_->Key("en").Bool(page->Enabled()).Key("on").Bool(page == pages->ActivePage()).EndObject();
      }
      w_->EndArray();
      const TRect inner = pages->AlignRect();
      w_->Key("top").Integer(inner.Top);
    }
    // Bare containers send no caption key at all, so its absence means there is nothing to draw.
    if ((dynamic_cast<TPanel*>(&c) || dynamic_cast<TGroupBox*>(&c)) && !c.Caption().empty())
      w_->Key("caption").String(c.Caption());
    if (auto* win = dynamic_cast<TWinControl*>(&c)) Children(*win);
  }

  // The picture as a palette and one palette letter a pixel, row by row; the colour of its
  // bottom-left pixel is the transparent one, as buttons draw their pictures.
  void Glyph(const TGlyph& glyph) {
    // Needs a picture with at least one pixel. For a 2 by 2 picture with red and blue above grey
    // and red, grey is clear, the palette is red, blue and the pixels read "ab.a".
    const TColor clear = glyph.Pixel(0, glyph.Height() - 1);
    std::vector<TColor> palette;
    std::string pixels;
    for (int y = 0; y < glyph.Height(); ++y)
      for (int x = 0; x < glyph.Width(); ++x) {
        const TColor pixel = glyph.Pixel(x, y);
        if (pixel == clear) {
          pixels += '.';
          continue;
        }
        auto it = std::find(palette.begin(), palette.end(), pixel);
        // Colours take letters in order of first use. insert returns an iterator into the vector
        // as it is after growing, so the offset below holds for old and new colours alike.
        if (it == palette.end()) it = palette.insert(palette.end(), pixel);
        pixels += static_cast<char>('a' + (it - palette.begin()));
      }
    w_->Key("glyph").BeginObject().Key("w").Integer(glyph.Width()).Key("h").Integer(glyph.Height());
    w_->Key("pal").BeginArray();
    for (const TColor colour : palette) w_->String(CssColor(colour));
    w_->EndArray().Key("px").String(pixels).EndObject();
  }

  // Lets the grid draw itself, so whatever its painting decides about colours and text reaches the
  // page without being worked out again here. The metrics stand in for a real screen when text is
  // measured.
  void Grid(TDBGrid& grid) {
    WebCanvas canvas(metrics_);
    grid.Paint(canvas);
    // The control's own font was noted by Control; the title font is a second one and would
    // otherwise be missing from the set.
    fonts_.insert(FontKey(grid.TitleFont()));
    w_->Key("ops").BeginArray();
    for (const TCanvasOp& op : canvas.Ops()) {
      // Each operation is an array told apart by its first letter, and the order of the values is
      // the format the reader relies on. They are kept in painting order, since later ones cover
      // earlier ones.
      w_->BeginArray();
      switch (op.Kind) {
        case TCanvasOpKind::FillRect:
          w_->String("f").Integer(op.Rect.Left).Integer(op.Rect.Top).Integer(op.Rect.Right).Integer(op.Rect.Bottom);
          w_->String(CssColor(op.BrushColor));
          break;
        case TCanvasOpKind::TextOut:
        case TCanvasOpKind::TextRect: {
          const bool clipped = op.Kind == TCanvasOpKind::TextRect;
          w_->String(clipped ? "r" : "t");
          // Clipped text has its rectangle before the position, so from X on both kinds of text
          // have the same values.
          if (clipped) w_->Integer(op.Rect.Left).Integer(op.Rect.Top).Integer(op.Rect.Right).Integer(op.Rect.Bottom);
          w_->Integer(op.X).Integer(op.Y).String(op.Text).String(CssColor(op.FontColor)).String(CssColor(op.BrushColor));
          w_->Bool(op.FontStyle.Contains(fsBold));
          break;
        }
        case TCanvasOpKind::FocusRect:
          w_->String("x").Integer(op.Rect.Left).Integer(op.Rect.Top).Integer(op.Rect.Right).Integer(op.Rect.Bottom);
          break;
      }
      w_->EndArray();
    }
    w_->EndArray();
    GridLayout(grid);
  }

  // The order of the tests matters: a grid may have no dataset, and ds is used only after the null
  // test.
  static bool Editable(const TDBGrid& grid) {
    const TDataSet* ds = grid.DataSet();
    return ds && ds->Active() && grid.Options().Contains(dgEditing) && !grid.ReadOnly();
  }

  // A column bound to no field counts as read-only, and the null test keeps Field() from being
  // used in that case.
  static bool ReadOnlyColumn(const TDBGrid& grid, const TColumn& column) {
    return !Editable(grid) || column.ReadOnly() || !column.Field() || column.Field()->ReadOnly();
  }

  // The right-click menu: the commands the grid's keys give, each enabled where the screen
  // lets its key act on the current cell (a key the screen says does nothing here, greyed).
  void GridCommands(const TDBGrid& grid) {
    const TDataSet* ds = grid.DataSet();
    const bool editable = Editable(grid);
    const auto acts = [&](Word key, TShiftState shift) {
      // DescribeKey has three answers: nothing said means the key does its usual work, an empty
      // text means it does nothing here, and any other text says what it does. Only the empty text
      // disables a command.
      const std::optional<std::string> said = grid.DescribeKey({key, shift});
      return !said || !said->empty();
    };
    w_->Key("cmds").BeginArray();
    const auto command = [&](const std::string& caption, Word key, TShiftState shift, bool enabled) {
      w_->BeginObject().Key("caption").String(caption).Key("key").Integer(key);
      // The same bits that ParseBrowserEvent reads, so key and shift can go back unchanged in a
      // "key" message. Ctrl+Delete is sent with shift 4.
      w_->Key("shift").Integer((shift.Contains(ssShift) ? 1 : 0) | (shift.Contains(ssAlt) ? 2 : 0) |
                                (shift.Contains(ssCtrl) ? 4 : 0));
      w_->Key("keys").String(KeyName({key, shift})).Key("en").Bool(enabled).EndObject();
    };
    if (const TColumn* column = grid.SelectedColumn(); column && column->ShowsEllipsis()) {
      const std::optional<std::string> said = grid.DescribeKey({VK_RETURN, {ssCtrl}});
      if (!said || !said->empty()) {
        std::string caption = said ? *said : std::string("Abrir");
        // Raises a plain ASCII first letter only: "abrir" becomes "Abrir...". An accented letter
        // is several bytes in UTF-8 and is left as it is.
        if (!caption.empty() && caption[0] >= 'a' && caption[0] <= 'z') caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
        command(caption + "...", VK_RETURN, {ssCtrl}, true);
      }
    }
    command("Incluir", VK_INSERT, {}, editable && acts(VK_INSERT, {}));
    // editable must come first: it is false without a dataset, which keeps ds->IsEmpty() from
    // being called on null.
    command("Excluir", VK_DELETE, {ssCtrl}, editable && !ds->IsEmpty() && acts(VK_DELETE, {ssCtrl}));
    w_->EndArray();
  }

  // Where the lines go, which record and field each cell shows (for clicks), the current
  // cell with its editor, button and pick list.
  void GridLayout(TDBGrid& grid) {
    TDataSet* ds = grid.DataSet();
    const bool active = ds && ds->Active();
    // Lines that really hold a record: with room for 10, 25 records and record 20 on top, 25 - 20
    // + 1 = 6. The outer max turns a negative result into 0.
    const int shown = active ? std::max(std::min(grid.VisibleRowCount(), ds->RecordCount() - grid.TopRecNo() + 1), 0) : 0;
    // The border on one side: a grid 200 wide with a client area of 196 gives 2.
    w_->Key("edge").Integer((grid.Width() - grid.ClientRect().Width()) / 2);
    w_->Key("colLines").Bool(grid.Options().Contains(dgColLines));
    w_->Key("rowLines").Bool(grid.Options().Contains(dgRowLines));
    w_->Key("titles").Bool(grid.Options().Contains(dgTitles));
    if (grid.Options().Contains(dgIndicator)) w_->Key("indicator").Integer(grid.IndicatorWidth());
    w_->Key("cols").BeginArray();
    for (int i : ShownColumns(grid)) {
      const TRect r = grid.CellRect(0, i);
      w_->BeginArray().Integer(r.Left).Integer(r.Right).String(grid.Columns().Items(i)->FieldName()).EndArray();
    }
    w_->EndArray();
    w_->Key("rows").BeginArray();
    for (int line = 1; line <= shown; ++line) {
      const TRect r = grid.CellRect(line, grid.LeftCol());
      w_->BeginArray().Integer(r.Top).Integer(r.Bottom).Integer(grid.TopRecNo() + line - 1).EndArray();
    }
    w_->EndArray();
    GridCommands(grid);
    w_->Key("ro").BeginArray();
    for (int i : ShownColumns(grid))
      if (ReadOnlyColumn(grid, *grid.Columns().Items(i))) w_->String(grid.Columns().Items(i)->FieldName());
    w_->EndArray();
    if (active) w_->Key("records").Integer(ds->RecordCount()).Key("top").Integer(grid.TopRecNo());
    // The rows marked and their text for copying go together, and neither is sent when nothing is
    // marked.
    if (const std::vector<int> marked = marks_.Rows(grid); !marked.empty()) {
      w_->Key("marked").BeginArray();
      for (const int recNo : marked) w_->Integer(recNo);
      w_->EndArray().Key("copy").String(marks_.Text(grid));
    }
    TColumn* column = grid.SelectedColumn();
    const int line = grid.Row();
    // Without a current cell on a line that holds a record there is nothing more to say. Returning
    // here leaves the entry open on purpose; Control closes it.
    if (!column || line < 1 || line > grid.VisibleRowCount() || line > shown) return;
    const TRect r = grid.CellRect(line, grid.SelectedIndex());
    const bool focused = Focused(grid);
    w_->Key("field").String(column->FieldName());
    // The current cell takes no typing where the grid cannot edit it or the screen's key
    // rules block Enter there.
    const std::optional<std::string> enter = grid.DescribeKey({VK_RETURN, {}});
    w_->Key("curRo").Bool(ReadOnlyColumn(grid, *column) || (enter && enter->empty()));
    w_->Key("cur").BeginArray().Integer(r.Left).Integer(r.Top).Integer(r.Right).Integer(r.Bottom).EndArray();
    // The editor is sent only for the focused grid, while the dropped pick list further down does
    // not depend on focus.
    if (focused && grid.EditorMode()) {
      w_->Key("editor").BeginObject().Key("text").String(grid.EditorText()).Key("caret").Integer(grid.EditorCaret());
      w_->Key("sel").Bool(grid.EditorSelected()).EndObject();
    }
    if (focused && column->ShowsEllipsis()) w_->Key("button").String("ellipsis");
    if (focused && column->ShowsPickButton()) w_->Key("button").String("pick");
    if (grid.PickListDropped()) {
      w_->Key("pick").BeginObject().Key("items").BeginArray();
      for (const std::string& item : column->PickList().List()) w_->String(item);
      w_->EndArray().Key("hl").Integer(grid.PickListIndex()).EndObject();
    }
  }

  JsonWriter* w_ = nullptr;
  const TextMetrics& metrics_;
  const RowSelection& marks_;
  std::set<std::string>& fonts_;
  FormState& out_;
  int unnamed_ = 0;
  TForm* form_ = nullptr;
  bool active_ = false;
};

// Writes the bar and, while a menu is open, its entries.
void MenuJson(JsonWriter& w, const MenuBarState& menu) {
  w.BeginObject().Key("bar").BeginArray();
  // Hidden menus are listed too, with "vis" false, so that a place in this array is the same as in
  // Menus().
  for (const TMenuItem* item : menu.Menus())
    w.BeginObject().Key("caption").String(item->Caption()).Key("en").Bool(item->Enabled())
        .Key("vis").Bool(item->Visible()).EndObject();
  w.EndArray();
  // -1 stands for no open menu, since 0 is the first one; "hl" and "items" are then left out.
  w.Key("open").Integer(menu.IsOpen() ? menu.OpenMenu() : -1);
  if (menu.IsOpen()) {
    w.Key("hl").Integer(menu.Highlight()).Key("items").BeginArray();
    for (const TMenuItem* item : menu.Entries(menu.OpenMenu())) {
      w.BeginObject().Key("n").String(item->Name()).Key("caption").String(item->Caption());
      w.Key("line").Bool(item->IsLine()).Key("en").Bool(item->Usable()).Key("chk").Bool(item->Checked());
      // A key of 0 means the entry has no shortcut, and "sc" is not written.
      if (item->ShortCut().Key) w.Key("sc").String(KeyName(item->ShortCut()));
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
}

}  // namespace

// A TColor keeps red in its lowest byte, the reverse of the table and of CSS: 0x0000FF comes out
// as "#ff0000".
std::string CssColor(TColor c) {
  std::uint32_t bgr = 0;
  if (IsSystemColor(c)) {
    const int index = SystemColorIndex(c);
    // An index past the end of the table gives black.
    const std::uint32_t rgb = index < static_cast<int>(std::size(kSystemColors)) ? kSystemColors[index] : 0;
    // Swaps red and blue to match a TColor: entry 1, 0x3A6EA5, becomes 0xA56E3A, and the loop
    // below, taking the low byte first, writes "#3a6ea5".
    bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  } else {
    bgr = static_cast<std::uint32_t>(c) & 0xFFFFFF;
  }
  static const char* const kHex = "0123456789abcdef";
  std::string css = "#";
  for (const std::uint32_t channel : {bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF}) {
    css += kHex[channel >> 4];
    css += kHex[channel & 15];
  }
  return css;
}

DesktopState DescribeDesktop(const TForm* mainWindow, const MenuBarState& menu, const RowSelection& marks,
                             const TextMetrics& metrics) {
  DesktopState state;
  const TForm* input = Application().ActiveForm();
  // The Writer is a temporary that ends with this statement, so its reference to the new element
  // is not used after a later emplace_back. At most one form matches input; when none does, no
  // control is marked as focused.
  for (TForm* form : ShownForms(mainWindow))
    Writer(metrics, marks, state.Fonts, state.Forms.emplace_back()).Form(*form, form == input);
  JsonWriter w;
  MenuJson(w, menu);
  state.Menu = w.Take();
  return state;
}

}  // namespace mac::hostapp::web
