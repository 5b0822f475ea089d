// MAC03000 as the host opens and closes it: one instance at a time, a fresh one after a
// close, the designed form properties, and the connection it holds while open.
#include <gtest/gtest.h>

#include "host/FrmPadraoGrid.h"
#include "host/NetConnection.h"
#include "platform/data/ClientDataSet.h"
#include "tests/checklist/ScreenFixture.h"

namespace mac::testing {
namespace {

TEST(Lifecycle, OpensOnceAsDesignedChildScreen) {
  ScreenFixture fx({.ServerSql = kFlightData});
  TForm* screen = fx.OpenModule();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Caption(), "Manutenção Check List (Abordagem)");
  EXPECT_EQ(fx.Find<TLabel>("lblCodTela").Caption(), "MAC03000");
  EXPECT_EQ(screen->FormStyle(), fsMDIChild);
  EXPECT_EQ(screen->BoundsRect(), Bounds(336, 136, 544, 388));
  EXPECT_TRUE(screen->Visible());
  EXPECT_EQ(screen->ActiveControl(), &fx.Find<TWinControl>("medFilial"));
  EXPECT_TRUE(fx.Find<TNetConnection>("netManCHeckListAb").Connected());
  EXPECT_EQ(fx.TakeTrace().Messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace mac::testing
