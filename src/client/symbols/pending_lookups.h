#pragma once

#include <cstdint>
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

  // Notes that `text` is being asked for, once more. `waiter` may be kNone.
  void AddSymbolWaiter(std::string_view text, OpTag waiter);
  bool HasWaiters(std::string_view text) const;
  // Whether an answer for `text` is due: each time it was asked for, the server answers once.
  bool IsAsked(std::string_view text) const;
  // For asking once more, after a logon, for each text that has had no answer: the connection lost those that were due.
  std::vector<std::string> TextsToAskAgain();

  // Takes one answer: wakes the threads blocked on the text and gives the operators to tell, newest first. The first
  // answer ends the wait; later ones are due only where the text was asked for again meanwhile.
  std::vector<OpTag> Finish(std::string_view text);
  // The look-ups stay pending.
  void WakeAllThreads();

 private:
  struct Lookup {
    EVector<OpTag> waiters;
    int32_t answers_due = 0;
    bool answered = false;  // Since it was last asked for: only the answers of repeated look-ups are due.
  };

  mutable std::mutex mutex_;
  EMap<EString, Lookup> lookups_;
  EVector<BlockedThread*> blocked_;
};

}  // namespace velmora
