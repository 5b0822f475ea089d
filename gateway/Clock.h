#pragma once
#include <chrono>

namespace mac::gateway {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Duration = Clock::duration;

}  // namespace mac::gateway
