/*
 * Runs one thread per client, each repeating its call until stop_ is set and recording the
 * outcomes in a list of its own. A thread adds that list to records_ under lock_ as it ends, so
 * the records are complete only once Stop has joined the threads; until then calls_ is the sign of
 * progress.
 */
#include "tests/cluster/CallLoad.h"

#include <algorithm>

#include "platform/core/Exceptions.h"

namespace mac::testing {

CallLoad::CallLoad(int clients, std::function<std::unique_ptr<RpcClient>()> connect,
                   std::function<std::string(RpcClient&)> call) {
  for (int i = 0; i < clients; ++i) {
    threads_.emplace_back([this, connect, call] {
      std::unique_ptr<RpcClient> client;
      std::vector<CallRecord> mine;
      while (!stop_) {
        CallRecord r;
        r.Start = Clock::now();
        try {
          // A client that connected is kept even after a failed call; only a connect that threw is
          // tried again.
          if (!client) client = connect();  // a failed connection is a failed call too
          r.Message = call(*client);
        } catch (const Exception& e) {
          r.Message = e.Message();
        }
        r.End = Clock::now();
        r.Ok = r.Message.empty();
        mine.push_back(std::move(r));
        ++calls_;
      }
      std::lock_guard guard(lock_);
      records_.insert(records_.end(), mine.begin(), mine.end());
    });
  }
}

CallLoad::~CallLoad() { Stop(); }

std::vector<CallRecord> CallLoad::Stop() {
  stop_ = true;
  // Threads already joined are skipped, so the destructor can follow an explicit Stop.
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  std::lock_guard guard(lock_);
  return records_;
}

std::vector<CallRecord> FailedSince(const std::vector<CallRecord>& calls, Clock::time_point from) {
  std::vector<CallRecord> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
               [&](const CallRecord& r) { return !r.Ok && r.Start >= from; });
  return out;
}

std::vector<CallRecord> Failed(const std::vector<CallRecord>& calls) {
  // The earliest possible time lets calls of any start time through.
  return FailedSince(calls, Clock::time_point::min());
}

std::string Describe(const std::vector<CallRecord>& failed) {
  std::string out = std::to_string(failed.size()) + " failed";
  for (std::size_t i = 0; i < failed.size() && i < 3; ++i) out += "; " + failed[i].Message;
  return out;
}

}  // namespace mac::testing
