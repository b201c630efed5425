#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/op_tag.h"
#include "foundation/memory.h"
#include "platform/event.h"

namespace velmora {

// The symbol look-ups that the server has yet to answer, by the text sent, and who waits for each: operators, which
// are told later, and blocked threads. Any thread; its lock is an innermost one.
class PendingLookups {
 public:
  // One thread's wait for one answer. Made before the look-up is sent, so that no answer can slip past it.
  class BlockedThread {
   public:
    BlockedThread(PendingLookups& lookups, std::string_view text);
    ~BlockedThread();
    BlockedThread(const BlockedThread&) = delete;
    BlockedThread& operator=(const BlockedThread&) = delete;

    void Wait(uint32_t timeout_ms) { answered_.WaitFor(timeout_ms); }

   private:
    friend class PendingLookups;

    PendingLookups& lookups_;
    std::string_view text_;
    Event answered_;
  };

  // Notes that `text` is being asked for. `waiter` may be kNone.
  void AddSymbolWaiter(std::string_view text, OpTag waiter);
  bool HasWaiters(std::string_view text) const;
  std::vector<std::string> Texts() const;

  // Ends the look-up: wakes the threads blocked on it and gives the operators to tell, newest first.
  std::vector<OpTag> Finish(std::string_view text);
  // The look-ups stay pending.
  void WakeAllThreads();

 private:
  mutable std::mutex mutex_;
  EMap<EString, EVector<OpTag>> waiters_;
  EVector<BlockedThread*> blocked_;
};

}  // namespace velmora
