#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "foundation/memory.h"
#include "foundation/text.h"
#include "operators/framework/operator_lock.h"

namespace velmora {

class OpBase;

// The library's half of a set: what ties it to its operator and calls its sink. The exported class holds nothing but a
// pointer to it. A link outlives its set for as long as a call of the sink is under way, and its operator for as long
// as the host keeps the set.
//
// A host's sink is called when the thread that caused the notice leaves the operator lock, and on one thread at a
// time. The sink of a set that an operator owns is called at once, under the lock.
class SetLink : public Pooled, private OperatorLock::Errand {
 public:
  struct Closer {
    void operator()(SetLink* link) const { link->Close(); }
  };

  // Attaches itself, under the lock. `owner` is the operator whose input the set is; null for a host's set.
  // Throws std::bad_alloc.
  SetLink(OpBase& op, const OpBase* owner);

  // In place of delete. Waits for a call of the sink that runs on another thread.
  void Close();

  OperatorLock& lock() const { return *lock_; }
  void EnterRead() const { lock_->lock(); }
  void LeaveRead() const { lock_->unlock(); }

  // How an exported method reaches its operator: `call(Op&)` runs under the lock. The answer is `fallback` when the
  // operator is gone or memory runs out. Sinks may have been called when this returns, and may have deleted the set.
  template <typename Op, typename Result, typename Call>
  Result Ask(Result fallback, Call&& call) const noexcept {
    const std::lock_guard guard(*lock_);
    try {
      return op_ ? call(static_cast<Op&>(*op_)) : fallback;
    } catch (const std::exception&) {
      return fallback;
    }
  }

  // The same for a `call` that gives an optional value: false, with `*out` untouched, without one or for a null `out`.
  template <typename Op, typename Value, typename Call>
  bool AskValue(Value* out, Call&& call) const noexcept {
    const auto value = Ask<Op>(std::optional<Value>(), call);
    if (value && out) *out = *value;
    return value && out;
  }

  // The same for an optional text, which is cut to the host's buffer. Without one the buffer is emptied.
  template <typename Op, typename Call>
  bool AskText(char* buffer, int length, Call&& call) const noexcept {
    const auto text = Ask<Op>(std::optional<std::string>(), call);
    CopyText(buffer, length, text ? std::string_view(*text) : std::string_view());
    return text && buffer && length > 0;
  }

  // The rest needs the lock.

  // A set hears nothing of its operator's changes until it is active.
  bool active() const { return active_; }
  void Activate() { active_ = true; }

 protected:
  // What a set has yet to hear, oldest first.
  template <typename Notice>
  class Mailbox {
   public:
    void Put(Notice notice) { notices_.push_back(std::move(notice)); }

    std::optional<Notice> Take() {
      if (notices_.empty()) return std::nullopt;
      std::optional<Notice> notice = std::move(notices_[taken_++]);
      if (taken_ == notices_.size()) {
        notices_.clear();
        taken_ = 0;
      }
      return notice;
    }

   private:
    EVector<Notice> notices_;
    size_t taken_ = 0;
  };

  virtual ~SetLink() = default;

  OpBase* op() const { return op_; }
  bool closed() const { return closed_; }
  bool is_input() const { return owner_ != nullptr; }
  // False while the owner is starting, and once it is released.
  bool OwnerListens() const;

  // Both end in DeliverNext being called until it answers false: once the lock is left, or at once.
  void DeliverLater();
  void DeliverNow();
  virtual bool DeliverNext() { return false; }

  // Runs a host's code, whose exceptions go no further.
  template <typename Call>
  static void CallHost(Call&& call) noexcept {
    try {
      call();
    } catch (...) {
    }
  }

  // Returns when no other thread is calling the sink. It may give the lock up meanwhile.
  void AwaitSink() { AwaitOtherCaller(OperatorLock::Need::kEssential); }

  // Keeps the link in memory, though its set be deleted.
  class Pin {
   public:
    explicit Pin(SetLink& link) : link_(link) { ++link_.pins_; }
    ~Pin() { link_.Unpin(); }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

   private:
    SetLink& link_;
  };

 private:
  friend class OpBase;

  void RunErrand() noexcept final;
  bool AwaitOtherCaller(OperatorLock::Need need);
  void Unpin();

  const std::shared_ptr<OperatorLock> lock_;
  OpBase* op_;  // Null once the link is closed or the operator is gone.
  const OpBase* const owner_;
  std::thread::id caller_;  // The thread that is delivering, if any.
  uint32_t pins_ = 1;       // The first is the set's own.
  bool active_ = false;
  bool closed_ = false;
};

}  // namespace velmora
