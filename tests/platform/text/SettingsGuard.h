#pragma once
// Tests change the global format settings; each fixture puts them back as they were.
#include <gtest/gtest.h>

#include "platform/text/FormatSettings.h"

namespace mac::testing {

class SettingsGuard : public ::testing::Test {
protected:
  void TearDown() override { FormatSettings() = saved_; }

  static void UsePoint() {
    FormatSettings().DecimalSeparator = '.';
    FormatSettings().ThousandSeparator = ',';
  }

private:
  TFormatSettings saved_ = FormatSettings();
};

}  // namespace mac::testing
