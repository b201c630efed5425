#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/op_tag.h"
#include "connection/message_type.h"
#include "foundation/memory.h"
#include "operators/framework/fields/field.h"
#include "operators/framework/request/op_request.h"
#include "operators/framework/sets/set_link.h"

namespace velmora {

class ClientCore;
class OpManager;
struct TickEntry;

// Nothing stands for the answer false. Only the exported sets deal in buffers.
using OptionalText = std::optional<std::string>;

// How GetExpr writes symbols; see SymbolTable::FormatSymbol.
struct ExprForm {
  bool with_equals = false;
  const uint32_t* permission_words = nullptr;
};

// What becomes of an operator that has lost its last set.
struct Linger {
  static constexpr uint32_t kForEver = 0;

  uint32_t period_ms = kForEver;    // It is released after this long,
  bool ends_on_disconnect = false;  // or as soon as the connection is lost.
};

// What the manager hands to a new operator. A class takes it with `using OpSeriesBase::OpSeriesBase;`.
struct OpContext {
  OpManager& manager;
  const OpRequest& request;
  const OpBase* parent;  // The operator that opens it as an input, or null.
};

// The root of every operator. Most derive from OpSeriesBase, the others from OpWithSets.
//
// An operator never locks. Every call into it, constructor and destructor included, is made under the one lock that
// all operators of a manager share, so it may read its inputs and call the client at any time. Hosts' sinks, and the
// pauses that follow requests, wait until the thread has left that lock.
//
// The lock is given up only while a thread waits: for a symbol (OperatorSymbol::Resolve, opening an input) or in
// Sleep. Leave those to Init and Start, when nothing but a reply that the operator has asked for can reach it.
//
// Life: constructed, Init, Compare with its peers (an equal one serves in its place), Start, live, lingering while it
// has no set, released, and deleted some minutes later. After its release only the destructor is called,
// which must not touch inputs.
class OpBase : public Pooled {
 public:
  explicit OpBase(const OpContext& context);
  virtual ~OpBase();
  OpBase(const OpBase&) = delete;
  OpBase& operator=(const OpBase&) = delete;

  OpType type() const { return type_; }
  // Stands for the operator in requests and subscriptions.
  OpTag tag() const { return tag_; }
  const OpRequest& request() const { return request_; }
  OpManager& manager() const { return manager_; }
  ClientCore& client() const;
  // From the end of Start until the release.
  bool live() const { return state_ == State::kLive; }

  // Reads the request, and sets all that Compare looks at. False refuses the request.
  [[nodiscard]] virtual bool Init() { return true; }
  // Orders the operators of one type; equivalent ones are shared. By default none is.
  //   return Key() <=> Peer(*this, other).Key();
  virtual std::weak_ordering Compare(const OpBase& other) const { return tag_ <=> other.tag_; }
  // Opens inputs, adds fields, sends first requests. False refuses the request.
  [[nodiscard]] virtual bool Start() { return true; }

  virtual void OnLoggedOn(bool /*user_changed*/) {}
  // Called before a lingering operator is released for the same reason.
  virtual void OnDisconnected() {}
  // Some of what the server sent while its stream was spoiled may have been made up, changed or lost on the way, and
  // a made-up part may look like any older one: an operator that holds what the server sent asks again for it all.
  virtual void OnStreamRepaired() {}
  // A reply or notice; see OperatorPort::DeliverMessage. True accepts it, which may subscribe the operator.
  virtual bool OnDataReceive(MessageType /*type*/, std::span<const uint8_t> /*data*/) { return true; }
  // A real-time update of a stream that the operator is subscribed to.
  virtual void OnRealtimeTick(const TickEntry& /*tick*/) {}
  // The answer to a look-up that the operator waits for; `symbol_index` is 0 for a refusal. It may change what Compare
  // looks at.
  virtual void OnSymbolResolved(std::string_view /*text*/, uint32_t /*symbol_index*/, bool /*delayed*/) {}
  // The operator's own periodic work, on every tick of the manager. Lingering is not part of it.
  virtual void CheckIdle(uint32_t /*now*/) {}

  // Asked whenever the last set goes.
  virtual Linger GetLinger() const { return {}; }
  virtual void OnSetAdded(size_t /*index*/) {}
  virtual void OnSetRemoved(size_t /*remaining*/) {}
  // The place to unsubscribe and to free what is large. Inputs and records are dropped right after it. It is not
  // called for an operator that never became live, nor when the library unloads.
  virtual void OnReleased() {}

  virtual uint8_t GetMinutesDelayed() const { return 0; }
  virtual bool IsRequestPending() const { return false; }
  virtual OptionalText GetFieldTitle(FieldIndex /*field*/) const { return std::nullopt; }
  virtual OptionalText GetTitle() const { return std::nullopt; }
  virtual OptionalText GetExpr(ExprForm /*form*/) const { return std::nullopt; }
  virtual OptionalText GetIntervalString(bool long_form) const;
  virtual OptionalText GetNewExpr(std::string_view /*request*/) const { return std::nullopt; }

 protected:
  // The `other` of Compare is of the same class.
  template <typename Op>
  static const Op& Peer(const Op& /*self*/, const OpBase& other) {
    return static_cast<const Op&>(other);
  }

  OpRequest& mutable_request() { return request_; }
  // The request of an operand: `text` at this operator's interval, with the default range and no parameters.
  std::optional<OpRequest> InnerRequest(std::string_view text) const;

  bool lingering() const { return linger_.has_value() && walks_ == 0; }
  // Releases the operator before its linger period is over. It must have no set.
  void Release();
  // Sleeps without the lock, so that replies can arrive.
  void Sleep(uint32_t ms) const;

  // In the order they were attached. `visit` may attach and detach sets; new ones are not visited.
  template <typename Visit>
  void ForEachSet(Visit&& visit) {
    const Walk walk(*this);
    for (size_t i = 0, count = sets_.size(); i < count; ++i) {
      if (!sets_[i]) continue;
      const SetLink::Pin pin(*sets_[i]);
      visit(*sets_[i]);
    }
  }

 private:
  friend class OpManager;
  friend class SetLink;

  enum class State { kStarting, kLive, kReleased };

  struct RunningLinger {
    Linger rule;
    uint32_t since;
  };

  // While one exists, a detached set leaves a hole in the list.
  class Walk {
   public:
    explicit Walk(OpBase& op) : op_(op) { ++op_.walks_; }
    ~Walk() {
      if (--op_.walks_ == 0 && op_.set_count_ < op_.sets_.size()) std::erase(op_.sets_, nullptr);
    }

   private:
    OpBase& op_;
  };

  void AddSet(SetLink& set);
  void RemoveSet(SetLink& set);
  void LingerIfUnused();
  bool LingerIsOver() const;
  virtual void DropInputsAndRecords() {}

  OpManager& manager_;
  const OpType type_;
  const OpTag tag_ = NewOpTag();
  OpRequest request_;
  State state_ = State::kStarting;
  std::optional<RunningLinger> linger_;

  EVector<SetLink*> sets_;
  size_t set_count_ = 0;
  uint32_t walks_ = 0;

  // What keeps one request text from opening operators without end.
  int nesting_ = 0;
  std::shared_ptr<uint32_t> operators_started_;  // Shared by all that one request opens.
};

}  // namespace velmora
