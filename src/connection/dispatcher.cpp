#include "connection/dispatcher.h"

#include "connection/thread_failures.h"

namespace velmora {
namespace {

constexpr Millis kLongestWait = 1000;

// Between two batches the timer and those who wait for the connection lock have their turn.
constexpr int kMessagesPerBatch = 256;

}  // namespace

Dispatcher::Dispatcher(ReceiveRing& ring, ConnectionLock& lock, const std::atomic<bool>& paused, Handlers handlers)
    : ring_(ring), lock_(lock), paused_(paused), handlers_(std::move(handlers)) {}

bool Dispatcher::Start() {
  quit_ = false;
  return thread_.Start(EndingProcessOnFailure("dispatch thread", [this] { Run(); }), Thread::Priority::kAboveNormal);
}

void Dispatcher::Quit() {
  lock_.Cancel(quit_);
  work_.Set();
}

void Dispatcher::RequestWake() {
  wake_requested_ = true;
  work_.Set();
}

void Dispatcher::RunTimerNow() {
  timer_requested_ = true;
  work_.Set();
}

void Dispatcher::RestartTimer() {
  const std::lock_guard lock(timer_mutex_);
  timer_.Restart(Clock::Now());
}

void Dispatcher::RestartTimer(Millis period) {
  const std::lock_guard lock(timer_mutex_);
  timer_.Restart(Clock::Now(), period);
}

void Dispatcher::Run() {
  while (lock_.LockLast(quit_)) {
    const Deadline next_wake = Deadline::After(kLongestWait);
    const bool more_to_do = Wake();
    lock_.unlock();
    if (!more_to_do) work_.WaitUntil(next_wake);
  }
}

bool Dispatcher::Wake() {
  if (!paused_ && wake_requested_.exchange(false)) SurviveMemoryShortage(handlers_.on_wake);
  if (!paused_ && IsTimerDue()) {
    SurviveMemoryShortage(handlers_.on_timer);
    timer_forced_ = false;
  }
  return DispatchBatch();
}

bool Dispatcher::IsTimerDue() {
  if (timer_requested_.exchange(false)) {
    timer_forced_ = true;
    return true;
  }
  const std::lock_guard lock(timer_mutex_);
  return timer_.Check(Clock::Now());
}

// True when more messages may be waiting.
bool Dispatcher::DispatchBatch() {
  int handled = 0;
  for (; handled < kMessagesPerBatch && !paused_; ++handled) {
    const auto message = ring_.Front();
    if (message.empty()) break;
    SurviveMemoryShortage([&] { handlers_.on_message(message); });
    ring_.Pop();
  }
  if (handled > 0) ring_.WakeWriter();
  return handled == kMessagesPerBatch;
}

}  // namespace velmora
