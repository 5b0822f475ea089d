#pragma once
// Failed logins are slowed down per planner name and client address, and per address: after
// each failure of a name from an address the next attempt of that pair must wait twice as
// long as the last (from FirstDelay up to MaxDelay); an address past its allowance of failures,
// whatever the names, waits the same way. An attempt made while it waits is refused without its
// password being checked. A planner who comes from an address with no failures is not held up
// by someone failing for the same name from elsewhere.
//
// An attempt is decided and, when it may go on, counted as under way in the same call, before
// its password is checked: only one check per name is under way at a time, and only MaxChecks
// in all, so a burst sent at once gets one check and the rest refused at once. Addresses with
// nothing on record (no failure, no attempt refused for want of a check) have MaxChecks of their
// own, apart from the others, so that a flood of guesses cannot take every check from a planner
// who has not failed. A success
// clears the pair; entries left alone are forgotten. Names that no planner has are treated
// alike, so the answers do not tell which names exist.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "gateway/Clock.h"

namespace mac::gateway {

struct LoginAttempt {
  std::string Name;
  std::string Address;  // the client's, as the trusted proxy or the connection tells it
};

class LoginThrottle {
public:
  struct Options {
    Duration FirstDelay = std::chrono::seconds(1);
    Duration MaxDelay = std::chrono::seconds(60);
    // Failures from one address, over every name, before the address itself must wait: a
    // kitchen's planners share an address, and a mistyped password must not hold up the rest.
    int AddressAllowance = 5;
    // Password checks under way at once from addresses with failures on record, and as many
    // again from addresses without; more are refused at once.
    std::size_t MaxChecks = 2;
    std::size_t MaxTracked = 10000;  // pairs and addresses remembered at most; the oldest go first
    // The time the rules are decided at.
    std::function<TimePoint()> Now = [] { return Clock::now(); };
  };

  enum class Verdict {
    Check,  // the password may be checked now; Failed or Succeeded must follow
    Wait,   // refused: the pair or the address waits, or the name has a check under way
    Busy,   // refused: MaxChecks checks are under way
  };
  struct Decision {
    Verdict Outcome = Verdict::Check;
    Duration Wait{};  // for Wait: how long before the next attempt may go on
    bool Clean = false;  // for Check: the address has no failure on record
  };

  LoginThrottle() : LoginThrottle(Options{}) {}
  explicit LoginThrottle(Options options) : options_(std::move(options)) {}

  const Options& Settings() const { return options_; }

  Decision Begin(const LoginAttempt& attempt, TimePoint now);
  void Failed(const LoginAttempt& attempt, TimePoint now);
  void Succeeded(const LoginAttempt& attempt);
  std::size_t ChecksUnderWay() const { return checking_.size(); }

private:
  struct Entry {
    int Failures = 0;
    TimePoint LastFailure;
    TimePoint BlockedUntil;
  };
  using Table = std::map<std::string, Entry, std::less<>>;

  static Duration Remaining(const Table& table, std::string_view key, TimePoint now);
  static std::string PairKey(const LoginAttempt& attempt);
  void Record(Table& table, const std::string& key, int allowance, TimePoint now);
  void Forget(Table& table, TimePoint now) const;

  Options options_;
  Table pairs_;
  Table addresses_;
  void EndCheck(std::string_view name);

  std::map<std::string, bool, std::less<>> checking_;  // names with a check under way: from a clean address?
  std::size_t cleanChecks_ = 0;
};

}  // namespace mac::gateway
