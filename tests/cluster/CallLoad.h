#pragma once
// Clients calling the server steadily, each on its own thread and connection, until stopped;
// every call is recorded with when it started and ended and how it went.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rpc/RpcClient.h"

namespace mac::testing {

using Clock = std::chrono::steady_clock;

struct CallRecord {
  Clock::time_point Start;
  Clock::time_point End;
  bool Ok = false;
  std::string Message;  // what failed
};

class CallLoad {
public:
  // `connect` makes one client's connection; `call` makes one call on it and returns the
  // failure's text, empty when the call succeeded.
  CallLoad(int clients, std::function<std::unique_ptr<RpcClient>()> connect,
           std::function<std::string(RpcClient&)> call);
  ~CallLoad();
  CallLoad(const CallLoad&) = delete;
  CallLoad& operator=(const CallLoad&) = delete;

  // Ends every client after its current call and returns the calls of all of them.
  std::vector<CallRecord> Stop();
  std::size_t CallsSoFar() const { return calls_.load(); }

private:
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> calls_{0};
  std::mutex lock_;
  std::vector<CallRecord> records_;
  std::vector<std::thread> threads_;
};

// The calls that failed among those that started at or after `from`.
std::vector<CallRecord> FailedSince(const std::vector<CallRecord>& calls, Clock::time_point from);
// The calls that failed; with the first few failures' messages for a test's output.
std::vector<CallRecord> Failed(const std::vector<CallRecord>& calls);
std::string Describe(const std::vector<CallRecord>& failed);

}  // namespace mac::testing
