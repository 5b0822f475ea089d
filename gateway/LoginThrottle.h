#pragma once
// Failed logins are slowed down per planner name: after each failure the next attempt for that
// name must wait twice as long as the last (from FirstDelay up to MaxDelay); an attempt made
// while it waits is refused without its password being checked, so guesses cost real time
// whatever their source. A success clears the name; a name left alone is forgotten. Names
// that no planner has are treated alike, so the answers do not tell which names exist.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "gateway/Clock.h"

namespace mac::gateway {

class LoginThrottle {
public:
  struct Options {
    Duration FirstDelay = std::chrono::seconds(1);
    Duration MaxDelay = std::chrono::seconds(60);
    std::size_t MaxTracked = 10000;  // names remembered at most; the oldest go first
  };

  LoginThrottle() : LoginThrottle(Options{}) {}
  explicit LoginThrottle(Options options) : options_(options) {}

  // Zero when the name may try now, else how long it must still wait.
  Duration WaitBefore(std::string_view name, TimePoint now) const;
  void Failed(std::string_view name, TimePoint now);
  void Succeeded(std::string_view name);

private:
  struct Entry {
    int Failures = 0;
    TimePoint BlockedUntil;
  };
  void Forget(TimePoint now);

  Options options_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace mac::gateway
