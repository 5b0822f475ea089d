#pragma once
#include <string>

#include "platform/core/Exceptions.h"

namespace mac::testing {

// The message of the EConvertError that `f` raises, or a text saying that it raised none.
template <typename F>
std::string ConvertErrorMessage(F f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return "(no EConvertError)";
}

}  // namespace mac::testing
