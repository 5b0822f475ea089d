#pragma once
// Comparing a secret a client sent with the one held, without the time taken telling how much
// of it was right.
#include <string_view>

namespace mac {

// Whether the texts are equal; every byte of the longer one is looked at, whatever differs.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace mac
