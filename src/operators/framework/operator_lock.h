#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/memory.h"

namespace velmora {

// The one lock of a manager, its operators and their sets. It is re-entrant, and what a host takes with EnterRead.
// No thread can keep another from it by taking it again and again.
//
// What must not be done under it (calling a host's sink, showing a message box, pausing after a request) is noted as
// an errand, which the same thread runs when it leaves its last level. All but lock, unlock, held, Pause and
// WithoutLock need the lock held.
class OperatorLock {
 public:
  class Errand {
   public:
    // Starts and ends with the lock held, and uses WithoutLock in between.
    virtual void RunErrand() noexcept = 0;

   protected:
    ~Errand() = default;
  };

  // A dispensable wait ends after this long: the worker may be waiting for a lock that we know nothing of.
  static constexpr uint32_t kPatienceMs = 1000;

  enum class Need { kDispensable, kEssential };

  void lock();
  // Ignored on a thread that does not hold the lock.
  void unlock() noexcept;
  bool held() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

  // False when the errand is the one noted last; otherwise it must live until it has run.
  [[nodiscard]] bool AddErrand(Errand& errand);
  // The job runs without the lock, and must not throw.
  void AfterLeaving(std::function<void()> job);
  // Sleeps as soon as this thread does not hold the lock.
  void Pause(uint32_t ms);

  // Gives up every level that this thread holds while `job` runs. Anything may have changed afterwards.
  template <typename Job>
  void WithoutLock(Job&& job) {
    if (!held()) return job();
    const Suspension suspension(*this);
    job();
  }

  // Gives up the lock until `worker` calls Finished(work). Where threads would wait for each other in a ring, one of
  // them does not wait, an essential one only if there is no other.
  void WaitFor(const void* work, std::thread::id worker, Need need);
  void Finished(const void* work);

 private:
  // What belongs to the thread that holds the lock.
  struct Tenure {
    uint32_t depth = 0;
    uint32_t pause_ms = 0;
    EVector<Errand*> errands;
    EVector<std::function<void()>> jobs;
  };

  class Suspension {
   public:
    explicit Suspension(OperatorLock& lock) : lock_(lock), tenure_(lock.GiveUp()) { lock_.mutex_.unlock(); }
    ~Suspension() {
      lock_.Acquire();
      lock_.Resume(std::move(tenure_));
    }

   private:
    OperatorLock& lock_;
    Tenure tenure_;
  };

  // Lives on the stack of a thread in WaitFor.
  struct Waiter {
    std::thread::id thread;
    const void* work;  // Null once it need not wait any more.
    std::thread::id worker;
    Need need;
    Waiter* next;
  };

  void Acquire();
  Tenure GiveUp();
  void Resume(Tenure tenure);
  void RunErrands();
  Waiter* FindWaiter(std::thread::id thread) const;
  void BreakRing(Waiter& newcomer);

  std::mutex mutex_;
  std::mutex queue_;                       // Held by the thread whose turn is next, until it has `mutex_`.
  std::atomic<uint32_t> queued_since_{0};  // In microseconds; 0 while there is no such thread.
  std::condition_variable wake_;
  std::atomic<std::thread::id> owner_;
  Tenure tenure_;
  Waiter* waiters_ = nullptr;
};

}  // namespace velmora
