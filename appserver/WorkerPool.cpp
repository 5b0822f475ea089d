/*
 * Runs posted work on threads that each sleep on their own semaphore. A thread registers as idle
 * under the lock that guards the queue, so Post either finds it there or the thread finds the
 * work. Taking a thread off the idle list obliges the taker to release it once.
 */
#include "appserver/WorkerPool.h"

namespace mac::appserver {

WorkerPool::WorkerPool(std::size_t threads) {
  if (threads == 0) threads = 1;
  for (std::size_t i = 0; i < threads; ++i) workers_.push_back(std::make_unique<Worker>());
  for (auto& w : workers_) w->Thread = std::thread([this, &worker = *w] { Work(worker); });
}

WorkerPool::~WorkerPool() {
  std::vector<Worker*> sleeping;
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    sleeping.swap(idle_);
  }
  for (Worker* w : sleeping) w->Wake.release();
  for (auto& w : workers_) w->Thread.join();
}

void WorkerPool::Post(std::function<void()> work) {
  Worker* wake = nullptr;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    if (!idle_.empty()) {
      wake = idle_.back();
      idle_.pop_back();
    }
  }
  if (wake) wake->Wake.release();
}

void WorkerPool::Work(Worker& self) {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (!queue_.empty()) {
        work = std::move(queue_.front());
        queue_.pop_front();
      } else if (ending_) {
        return;
      } else {
        idle_.push_back(&self);
      }
    }
    if (work) {
      work();
    } else {
      // A release that came before this acquire is kept. Once awake, the thread checks the queue
      // again, as another may have taken the work.
      self.Wake.acquire();
    }
  }
}

}  // namespace mac::appserver
