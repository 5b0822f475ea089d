#pragma once
// The hourglass while a screen is made and shown; the default cursor again afterwards, also
// when the making fails, so that a failure does not leave the host busy-looking.
#include "platform/ui/Forms.h"

namespace mac {

class HourGlass {
public:
  HourGlass() { Screen().SetCursor(crHourGlass); }
  ~HourGlass() { Screen().SetCursor(crDefault); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

}  // namespace mac
