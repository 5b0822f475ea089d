#include "hostapp/script/NameLookup.h"

#include <gtest/gtest.h>

#include <optional>

#include "DriverTestForms.h"

namespace mac::hostapp::script {
namespace {

using testing::TDialogForm;
using testing::TTestForm;

struct OtherFormCase {
  const char* Label;
  bool Shown;
  std::optional<TCloseAction> ClosedWith;  // none: left as it is
  bool Found;
};

class NamesOfTheOtherForms : public ::testing::TestWithParam<OtherFormCase> {
protected:
  void TearDown() override { Application().FreeForms(); }
};

// btnOk exists only on the dialog, while the test form is the active one.
TEST_P(NamesOfTheOtherForms, AreFoundOnlyOnTheFormsTheUserSees) {
  const OtherFormCase& c = GetParam();
  TDialogForm* dialog = nullptr;
  TTestForm* main = nullptr;
  Application().CreateForm(main);
  main->Show();
  Application().CreateForm(dialog);
  if (c.ClosedWith) {
    const TCloseAction action = *c.ClosedWith;
    dialog->OnClose = [action](TObject*, TCloseAction& a) { a = action; };
  }
  // One event, so that a freed dialog is still waiting for its destruction at the lookup.
  TComponent* found = nullptr;
  Application().RunEvent([&] {
    if (c.Shown) dialog->Show();
    main->Show();
    if (c.ClosedWith) dialog->Close();
    found = FindNamed("btnOk");
  });
  ASSERT_EQ(Application().ActiveForm(), main);
  EXPECT_EQ(found != nullptr, c.Found);
}

INSTANTIATE_TEST_SUITE_P(Lookup, NamesOfTheOtherForms,
                         ::testing::Values(OtherFormCase{"Shown", true, std::nullopt, true},
                                           OtherFormCase{"NeverShown", false, std::nullopt, false},
                                           OtherFormCase{"HiddenOnClose", true, caHide, false},
                                           OtherFormCase{"FreedOnClose", true, caFree, false}),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace mac::hostapp::script
