#include "operators/framework/operator_lock.h"

#include <chrono>
#include <utility>

#include "platform/clock.h"

namespace velmora {
namespace {

// For this long a waiting thread may be overtaken, which spares a busy one a thread switch at every turn.
constexpr uint32_t kOvertakingMicros = 200;

// Real time, whatever clock the library runs on. It wraps, and is never 0.
uint32_t Micros() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(now / std::chrono::microseconds(1)) | 1;
}

}  // namespace

void OperatorLock::Acquire() {
  const uint32_t queued_since = queued_since_.load(std::memory_order_relaxed);
  const bool may_overtake = queued_since == 0 || Micros() - queued_since < kOvertakingMicros;
  if (may_overtake && mutex_.try_lock()) return;

  const std::lock_guard next_in_turn(queue_);
  queued_since_.store(Micros(), std::memory_order_relaxed);
  mutex_.lock();
  queued_since_.store(0, std::memory_order_relaxed);
}

void OperatorLock::lock() {
  if (!held()) {
    Acquire();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  ++tenure_.depth;
}

void OperatorLock::unlock() noexcept {
  if (!held()) return;
  if (tenure_.depth > 1) {
    --tenure_.depth;
    return;
  }
  if (!tenure_.errands.empty()) RunErrands();
  const auto jobs = std::move(tenure_.jobs);
  const uint32_t pause_ms = std::exchange(tenure_.pause_ms, 0);
  tenure_.depth = 0;
  owner_.store({}, std::memory_order_relaxed);
  mutex_.unlock();

  for (const auto& job : jobs) job();
  if (pause_ms > 0) Clock::Sleep(pause_ms);
}

void OperatorLock::RunErrands() {
  // By position: the list is put aside whenever an errand gives the lock up.
  for (size_t i = 0; i < tenure_.errands.size(); ++i) tenure_.errands[i]->RunErrand();
  tenure_.errands.clear();
}

bool OperatorLock::AddErrand(Errand& errand) {
  if (!tenure_.errands.empty() && tenure_.errands.back() == &errand) return false;
  tenure_.errands.push_back(&errand);
  return true;
}

void OperatorLock::AfterLeaving(std::function<void()> job) { tenure_.jobs.push_back(std::move(job)); }

void OperatorLock::Pause(uint32_t ms) {
  if (held()) {
    tenure_.pause_ms += ms;
  } else {
    Clock::Sleep(ms);
  }
}

OperatorLock::Tenure OperatorLock::GiveUp() {
  owner_.store({}, std::memory_order_relaxed);
  return std::exchange(tenure_, {});
}

void OperatorLock::Resume(Tenure tenure) {
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  tenure_ = std::move(tenure);
}

void OperatorLock::WaitFor(const void* work, std::thread::id worker, Need need) {
  Waiter self{std::this_thread::get_id(), work, worker, need, waiters_};
  waiters_ = &self;
  BreakRing(self);

  Tenure tenure = GiveUp();
  std::unique_lock adopted(mutex_, std::adopt_lock);
  const Deadline patience = Deadline::After(kPatienceMs);
  while (self.work && need == Need::kDispensable && !patience.HasPassed()) {
    wake_.wait_for(adopted, std::chrono::milliseconds(patience.BlockingSpan()));
  }
  while (self.work && need == Need::kEssential) wake_.wait(adopted);
  adopted.release();
  Resume(std::move(tenure));

  Waiter** link = &waiters_;
  while (*link != &self) link = &(*link)->next;
  *link = self.next;
}

void OperatorLock::Finished(const void* work) {
  if (!waiters_) return;
  for (Waiter* waiter = waiters_; waiter; waiter = waiter->next) {
    if (waiter->work == work) waiter->work = nullptr;
  }
  wake_.notify_all();
}

OperatorLock::Waiter* OperatorLock::FindWaiter(std::thread::id thread) const {
  Waiter* waiter = waiters_;
  while (waiter && !(waiter->thread == thread && waiter->work)) waiter = waiter->next;
  return waiter;
}

// There was no ring before, so following who waits for whom either ends or comes back to the newcomer.
void OperatorLock::BreakRing(Waiter& newcomer) {
  Waiter* weakest = &newcomer;
  for (Waiter* waiter = FindWaiter(newcomer.worker); waiter != &newcomer; waiter = FindWaiter(waiter->worker)) {
    if (!waiter) return;
    if (waiter->need < weakest->need) weakest = waiter;
  }
  weakest->work = nullptr;
  wake_.notify_all();
}

}  // namespace velmora
