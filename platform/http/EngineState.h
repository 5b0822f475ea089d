#pragma once
// What every connection of one server shares: its settings, its handler and its counts.
#include <atomic>
#include <cstddef>

#include "platform/http/Exchange.h"
#include "platform/http/ServerSettings.h"

namespace mac::http {

struct EngineState {
  ServerSettings Settings;
  Handler Handle;
  std::atomic<std::size_t> Open{0};      // connections served, idle ones included
  std::atomic<std::size_t> Refusing{0};  // connections being answered 503
  std::atomic<bool> Stopping{false};
};

}  // namespace mac::http
