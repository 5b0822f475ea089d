#include "hostapp/FrontEndHooks.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mac::hostapp {
namespace {

class OneStepSource : public TEventSource {
public:
  bool Pump() override { throw std::runtime_error("the step failed"); }
};

// A run that throws (a step, a close handler) leaves no hook pointing at the gone front end.
TEST(FrontEndHooks, AreSetForTheRunAndResetAlsoWhenItThrows) {
  THeadlessDialogs dialogs;
  OneStepSource source;
  EXPECT_THROW(
      {
        FrontEndHooks hooks(dialogs, source);
        EXPECT_EQ(Application().EventSource(), &source);
        EXPECT_EQ(&Dialogs(), &dialogs);
        Application().EventSource()->Pump();
      },
      std::runtime_error);
  EXPECT_EQ(Application().EventSource(), nullptr);
  EXPECT_NE(&Dialogs(), &dialogs);
}

}  // namespace
}  // namespace mac::hostapp
