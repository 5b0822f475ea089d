#pragma once
// Paints a form's client area and its controls onto the cells its window was given: every
// control at its designed pixel geometry mapped onto cells, the focused one marked, open
// drop-down lists on top. It also tells where the caret goes and which control (or page tab,
// or navigator button) each cell shows, for mouse clicks.
#include <functional>
#include <vector>

#include "hostapp/tui/CellBuffer.h"
#include "hostapp/tui/CellGeometry.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::tui {

struct Hit {
  CellRect Cells;
  TControl* Control = nullptr;
  TTabSheet* Page = nullptr;  // a page tab
  int NavButton = -1;         // a navigator button (TNavigateBtn)
};

struct CaretPosition {
  bool Shown = false;
  int Col = 0;
  int Row = 0;
};

class FormPainter {
public:
  // active: the form receiving input (its focused control is marked and gets the caret).
  FormPainter(CellBuffer& buffer, const WindowPlacement& placement, bool active);

  void Paint(TForm& form);

  const std::vector<Hit>& Hits() const { return hits_; }
  CaretPosition Caret() const { return caret_; }

private:
  CellRect CellsOf(const TControl& c) const;
  void PaintChildren(TWinControl& parent, const CellRect& clip);
  void PaintControl(TControl& c, const CellRect& cells, const CellRect& clip);
  // Returns the cells the text took.
  CellRect PaintLabel(TControl& c, const std::string& text, TAlignment alignment, bool autoSize, const CellRect& cells);
  void PaintEdit(TCustomEdit& e, const CellRect& cells);
  void PaintCombo(TComboBox& combo, const CellRect& cells);
  void PaintButton(TButton& b, const CellRect& cells);
  void PaintToolButton(TSpeedButton& b, const CellRect& cells);
  void PaintTabs(TPageControl& pc, const CellRect& cells);
  void PaintNavigator(TDBNavigator& nav, const CellRect& cells);
  bool IsFocused(const TWinControl& c) const;
  // Tool buttons side by side in one row keep their order and take the cells their labels
  // need, as far as their container has room.
  std::vector<CellRect> ToolRowCells(const std::vector<TControl*>& children, const CellRect& parentCells) const;

  CellBuffer& buffer_;
  WindowPlacement placement_;
  bool active_;
  TForm* form_ = nullptr;
  std::vector<Hit> hits_;
  CaretPosition caret_;
  std::vector<std::function<void()>> overlays_;
};

}  // namespace mac::hostapp::tui
