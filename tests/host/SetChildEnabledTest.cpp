#include "host/SetChildEnabled.h"

#include <gtest/gtest.h>

#include "host/IndiceCol.h"
#include "host/NewComponent.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace mac {
namespace {

// A filter strip like the check-list screen's: a row panel inside a panel, a display-only
// name edit designed disabled.
class FilterStripTest : public ::testing::Test {
protected:
  FilterStripTest() {
    panFiltro = NewControl<TPanel>(&owner, "panFiltro", nullptr);
    panFiliData = NewControl<TPanel>(&owner, "panFiliData", panFiltro);
    medFilial = NewControl<TMaskEdit>(&owner, "medFilial", panFiliData);
    lblFilial = NewControl<TLabel>(&owner, "lblFilial", panFiliData);
    edtFilial = NewControl<TEdit>(&owner, "edtFilial", panFiliData);
    edtFilial->SetEnabled(false);
    medCia = NewControl<TMaskEdit>(&owner, "medCia", panFiltro);
  }
  void SetStrip(bool enabled) {
    SetChildEnabled(panFiltro, enabled);
    SetChildEnabled(panFiliData, enabled);
  }

  TComponent owner{nullptr};
  TPanel* panFiltro;
  TPanel* panFiliData;
  TMaskEdit* medFilial;
  TLabel* lblFilial;
  TEdit* edtFilial;
  TMaskEdit* medCia;
};

TEST_F(FilterStripTest, DisablesTheControlsInsideTheContainer) {
  SetChildEnabled(panFiltro, false);
  EXPECT_FALSE(panFiliData->Enabled());
  EXPECT_FALSE(medCia->Enabled());
  EXPECT_TRUE(panFiltro->Enabled());  // the container itself stays as it is
  EXPECT_TRUE(medFilial->Enabled());  // its own state; it cannot be used inside the disabled row
  EXPECT_FALSE(medFilial->CanFocus());
}

TEST_F(FilterStripTest, EnablingAgainKeepsTheDisplayOnlyEditDisabled) {
  SetStrip(false);
  EXPECT_FALSE(medFilial->Enabled());
  EXPECT_FALSE(lblFilial->Enabled());
  SetStrip(true);
  EXPECT_TRUE(panFiliData->Enabled());
  EXPECT_TRUE(medFilial->Enabled());
  EXPECT_TRUE(lblFilial->Enabled());
  EXPECT_TRUE(medCia->Enabled());
  EXPECT_FALSE(edtFilial->Enabled());
}

TEST_F(FilterStripTest, ControlsTheScreenDisabledItselfStayDisabled) {
  // The host fixes the branch: the screen disabled the branch edit and label at its creation.
  medFilial->SetEnabled(false);
  lblFilial->SetEnabled(false);
  SetStrip(false);
  SetStrip(true);
  EXPECT_FALSE(medFilial->Enabled());
  EXPECT_FALSE(lblFilial->Enabled());
  EXPECT_TRUE(medCia->Enabled());
}

TEST_F(FilterStripTest, RepeatedCallsInTheSameDirectionForgetNothing) {
  SetStrip(false);
  SetStrip(false);
  SetStrip(true);
  EXPECT_TRUE(medFilial->Enabled());
  EXPECT_TRUE(medCia->Enabled());
  SetStrip(true);  // enabling with nothing disabled changes nothing
  EXPECT_FALSE(edtFilial->Enabled());
  EXPECT_TRUE(medFilial->Enabled());
}

TEST(IndiceColTest, FindsColumnsByFieldNameWhateverTheirPosition) {
  TComponent owner(nullptr);
  auto* grid = NewComponent<TDBGrid>(&owner, "dbgSubGrupo");
  for (const char* field : {"CDARVPROD", "NMPRODUTO", "IDPROPSGPROD", "CONFIGSUBGRUPO"})
    grid->Columns().Add()->SetFieldName(field);
  EXPECT_EQ(IndiceCol(*grid, "IDPROPSGPROD"), 2);
  EXPECT_EQ(IndiceCol(*grid, "configsubgrupo"), 3);
  EXPECT_EQ(IndiceCol(*grid, "CDARVPROD"), 0);
  EXPECT_EQ(IndiceCol(*grid, "QTSUBGRUPO"), -1);
  grid->Columns().Delete(0);
  EXPECT_EQ(IndiceCol(*grid, "CONFIGSUBGRUPO"), 2);
}

}  // namespace
}  // namespace mac
