/*
 * Compares two texts by gathering the differing bits of every byte pair, with no early exit.
 */
#include "platform/text/ConstantTime.h"

#include <cstddef>

namespace mac {

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() > b.size() ? a.size() : b.size();
  // Unequal lengths count from the start: past its end the shorter text reads as 0, which would
  // match a real zero byte.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

}  // namespace mac
