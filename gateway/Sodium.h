#pragma once
// libsodium must be initialised once before any of its functions is used.
#include <stdexcept>

#include <sodium.h>

namespace mac::gateway {

inline void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace mac::gateway
