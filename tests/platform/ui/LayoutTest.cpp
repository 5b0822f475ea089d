// Alignment of children inside forms, panels with bevels and borders, and scroll boxes.
#include <gtest/gtest.h>

#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiFixture.h"

namespace mac::test {
namespace {

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AlignedChildrenShareTheClientAreaInStackingOrder) {
  TForm* form = NewForm();
  form->SetClientWidth(528);
  form->SetClientHeight(354);
  auto* menu = Add<TPanel>(form, form, "panMenu");
  menu->SetHeight(28);
  menu->SetAlign(alTop);
  auto* filtro = Add<TPanel>(form, form, "panFiltro");
  filtro->SetBounds(0, 28, 528, 66);
  filtro->SetAlign(alTop);
  auto* nav = Add<TPanel>(form, form, "panNavigator");
  nav->SetHeight(43);
  nav->SetAlign(alBottom);
  auto* side = Add<TPanel>(form, form, "panSide");
  side->SetWidth(55);
  side->SetAlign(alRight);
  auto* body = Add<TPanel>(form, form, "panBody");
  body->SetAlign(alClient);

  // The frame adds 16 to the client width of 528. The rest follows by subtraction: the top panels
  // end at 28 + 66 = 94, the bottom one starts at 354 - 43 = 311, the right one at 528 - 55 = 473,
  // and the body keeps 473 by 311 - 94 = 217.
  EXPECT_EQ(form->Width(), 544);
  EXPECT_EQ(menu->BoundsRect(), Bounds(0, 0, 528, 28));
  EXPECT_EQ(filtro->BoundsRect(), Bounds(0, 28, 528, 66));
  EXPECT_EQ(nav->BoundsRect(), Bounds(0, 311, 528, 43));
  EXPECT_EQ(side->BoundsRect(), Bounds(473, 94, 55, 217));
  EXPECT_EQ(body->BoundsRect(), Bounds(0, 94, 473, 217));

  // Hiding a stacked control gives its room to the others.
  menu->SetVisible(false);
  // The 28 freed by the menu move the filter up to 0, and the body grows from 217 to 245.
  EXPECT_EQ(filtro->BoundsRect(), Bounds(0, 0, 528, 66));
  EXPECT_EQ(body->BoundsRect(), Bounds(0, 66, 473, 245));
}

TEST_F(LayoutTest, BordersAndBevelsNarrowTheAreaOfAlignedChildren) {
  TForm* form = NewForm();
  auto* pan = Add<TPanel>(form, form, "panSubGrupo");
  pan->SetBounds(0, 0, 520, 189);
  pan->SetBevelInner(bvLowered);
  pan->SetBevelOuter(bvNone);
  pan->SetBorderWidth(2);
  auto* scb = Add<TScrollBox>(form, pan, "scbSubGrupo");
  scb->SetBorderStyle(bsNone);
  scb->SetAlign(alClient);
  auto* inner = Add<TEdit>(form, scb, "edt");
  inner->SetAlign(alClient);
  // One drawn bevel of 1 and the border of 2 take 3 from each side: 520 - 6 = 514 and 189 - 6 =
  // 183. The outer bevel is bvNone and takes nothing.
  EXPECT_EQ(scb->BoundsRect(), Bounds(3, 3, 514, 183));
  EXPECT_EQ(inner->BoundsRect(), Bounds(0, 0, 514, 183));
  scb->SetBorderStyle(bsSingle);
  // The single border takes 2 more from each side inside the scroll box, so 514 by 183 becomes 510
  // by 179.
  EXPECT_EQ(inner->BoundsRect(), Bounds(2, 2, 510, 179));
  // Growing the panel grows what fills it.
  pan->SetHeight(200);
  EXPECT_EQ(scb->BoundsRect(), Bounds(3, 3, 514, 194));
  // Measured from the form, the offsets add up: 3 for the panel's edge and 2 for the scroll box's
  // border.
  EXPECT_EQ(inner->OriginInForm(), (TPoint{5, 5}));
}

TEST_F(LayoutTest, ParentFontAndColourAreFollowedUntilTheControlSetsItsOwn) {
  TForm* form = NewForm();
  auto* pan = Add<TPanel>(form, form, "panFiltro");
  auto* lbl = Add<TLabel>(form, pan, "lblFilial");
  pan->Font().SetHeight(-13);
  EXPECT_EQ(lbl->Font().Height(), -13);
  EXPECT_TRUE(lbl->ParentFont());
  // Changing one attribute detaches the whole font. The height inherited so far, -13, is kept as
  // the label's own, so the panel's later change to -20 no longer reaches it.
  lbl->Font().SetStyle({fsBold});
  EXPECT_FALSE(lbl->ParentFont());
  EXPECT_EQ(lbl->Font().Height(), -13);
  pan->Font().SetHeight(-20);
  EXPECT_EQ(lbl->Font().Height(), -13);
  EXPECT_TRUE(lbl->Font().Style().Contains(fsBold));
  pan->SetColor(clInfoBk);
  EXPECT_EQ(lbl->Color(), clInfoBk);
  lbl->SetColor(clBtnFace);
  EXPECT_EQ(lbl->Color(), clBtnFace);
}

}  // namespace
}  // namespace mac::test
