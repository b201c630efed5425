#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "connection/connection_lock.h"
#include "connection/periodic_timer.h"
#include "connection/receive_ring.h"
#include "platform/event.h"
#include "platform/thread.h"

namespace velmora {

// The dispatch thread, which is the library's main loop: it empties the ring and runs the tick timer, and holds the
// connection lock through each wake. The owner serialises the operations on the thread; any thread may call the rest.
class Dispatcher {
 public:
  struct Handlers {
    std::function<void(std::span<const uint8_t>)> on_message;
    std::function<void()> on_timer;
    std::function<void()> on_wake;
  };

  // No handler is called while `paused` is true.
  Dispatcher(ReceiveRing& ring, ConnectionLock& lock, const std::atomic<bool>& paused, Handlers handlers);

  [[nodiscard]] bool Start();
  // Unless it is inside a handler, the thread then ends without waiting for anything.
  void Quit();
  void Join() { thread_.Join(); }
  bool IsCurrentThread() const { return thread_.IsCurrent(); }

  void NotifyMessages() { work_.Set(); }
  void RequestWake();
  void RunTimerNow();
  bool IsTimerForced() const { return timer_forced_; }

  void RestartTimer();
  void RestartTimer(Millis period);

 private:
  void Run();
  bool Wake();
  bool IsTimerDue();
  bool DispatchBatch();

  ReceiveRing& ring_;
  ConnectionLock& lock_;
  const std::atomic<bool>& paused_;
  const Handlers handlers_;

  std::mutex timer_mutex_;
  PeriodicTimer timer_;

  Event work_;
  std::atomic<bool> wake_requested_{false};
  std::atomic<bool> timer_requested_{false};
  std::atomic<bool> timer_forced_{false};
  std::atomic<bool> quit_{false};
  Thread thread_;
};

}  // namespace velmora
