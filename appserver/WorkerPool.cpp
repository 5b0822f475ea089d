/*
 * Runs posted work on a fixed set of threads that share one queue under one mutex. Post queues the
 * work and wakes the thread idle for the shortest time; busy threads look at the queue again
 * before they sleep. The queue is tested before ending_, so the destructor's join waits for all
 * queued work.
 */
#include "appserver/WorkerPool.h"

namespace mac::appserver {

WorkerPool::WorkerPool(std::size_t threads) {
  if (threads == 0) threads = 1;
  for (std::size_t i = 0; i < threads; ++i) workers_.push_back(std::make_unique<Worker>());
  for (auto& w : workers_) w->Thread = std::thread([this, &worker = *w] { Work(worker); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    for (Worker* w : idle_) {
      w->Woken = true;
      w->Wake.notify_one();
    }
    idle_.clear();
  }
  for (auto& w : workers_) w->Thread.join();
}

void WorkerPool::Post(std::function<void()> work) {
  Worker* wake = nullptr;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    if (idle_.empty()) return;
    wake = idle_.back();
    idle_.pop_back();
    // Set under the mutex, so a notify sent before the worker waits is not lost.
    wake->Woken = true;
  }
  wake->Wake.notify_one();
}

void WorkerPool::Work(Worker& self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      std::function<void()> work = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      work();
      work = nullptr;  // what the work holds goes before the next one is taken
      lock.lock();
    } else if (ending_) {
      return;
    } else {
      self.Woken = false;
      idle_.push_back(&self);
      self.Wake.wait(lock, [&self] { return self.Woken; });
    }
  }
}

}  // namespace mac::appserver
