#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "client/operator_port.h"
#include "foundation/memory.h"
#include "operators/framework/op_base.h"
#include "operators/framework/operator_lock.h"
#include "operators/framework/realtime_quota.h"
#include "operators/framework/request/op_request.h"
#include "operators/framework/sets/set_link.h"
#include "velmora/trecord_set.h"

namespace velmora {

// Constructs the operator of the request's type; null for a type without a class.
using OperatorFactory = std::function<std::unique_ptr<OpBase>(const OpContext&)>;

template <typename Op>
std::unique_ptr<OpBase> MakeOperator(const OpContext& context) {
  return std::make_unique<Op>(context);
}

// Makes, shares, releases and deletes the operators of one client, hands them what the client receives, and puts sets
// on them. Any thread may call; every operation takes the operator lock. Making a set gives null for a request that is
// refused, and may throw std::bad_alloc.
class OpManager final : public OperatorPort, public Pooled {
 public:
  // How long a released operator stays in memory.
  static constexpr uint32_t kGracePeriodMs = 300'000;
  // How many operators one request may start.
  static constexpr uint32_t kMaxOperatorsPerRequest = 10'000;

  OpManager(ClientCore& client, OperatorFactory factory);
  // Sets that the host still holds stay safe to use and to delete; they have no data any more.
  ~OpManager() override;

  ClientCore& client() const { return client_; }
  OperatorLock& lock() const { return *lock_; }
  const std::shared_ptr<OperatorLock>& shared_lock() const { return lock_; }

  // Anchored at the server's time.
  OpRequest EmptyRequest() const;
  // `base` as changed by a request text; see ParseRequest.
  std::optional<OpRequest> Parse(std::string_view text, OpRequest base) const;

  // For a delayed symbol the set's range ends that much earlier.
  std::unique_ptr<TRecordSet> CreateTRecordSet(std::string_view text, AutoUpdate mode);
  // `owner` is the operator whose input the set will be, if any.
  std::unique_ptr<TRecordSet> OpenTRecordSet(const OpRequest& request, AutoUpdate mode, const OpBase* owner = nullptr);

  // The other sets belong to a higher layer, so the caller names their class. See SinkLink for what it must look like.
  template <typename Set>
  std::unique_ptr<Set> CreateSnapshotSet(std::string_view text, const OpBase* owner = nullptr) {
    const std::optional<OpRequest> request = Parse(text, EmptyRequest());
    auto set = request ? OpenSnapshotSet<Set>(*request, owner) : nullptr;
    if (set) ThrottleSnapshots();
    return set;
  }

  // The sink of a set that has an `owner` is called at once and under the lock, like Recalc.
  template <typename Set>
  std::unique_ptr<Set> OpenSnapshotSet(const OpRequest& request, const OpBase* owner = nullptr) {
    return OpenSet<Set>(request.As(OpType::kSnapshot), owner);
  }

  template <typename Set>
  std::unique_ptr<Set> CreateLevelIISet(std::string_view text) {
    const std::optional<OpRequest> request = Parse(text, EmptyRequest());
    return request ? OpenSet<Set>(request->As(OpType::kLevelII)) : nullptr;
  }

  template <typename Set>
  std::unique_ptr<Set> CreateTopListSet(std::string_view name) {
    return OpenSet<Set>(UnparsedRequest(OpType::kTopList, name));
  }

  template <typename Set>
  std::unique_ptr<Set> CreateSymbolSet(std::string_view text) {
    return OpenSet<Set>(UnparsedRequest(OpType::kSymbolList, text));
  }

  template <typename Set>
  std::unique_ptr<Set> CreateTopicQuerySet(std::string_view text) {
    auto set = OpenSet<Set>(UnparsedRequest(OpType::kTopicQuery, text));
    if (set) set->Add(std::string(text).c_str());
    return set;
  }

  // Takes a live operator, which must have no set, out of service. False for any other.
  bool ReleaseOperator(OpBase& op);
  bool IsLive(OpTag tag) const;
  uint32_t CountLive(OpType type) const;
  // One line with the number of live operators of the main types.
  std::string FormatOperatorStats() const;

  Delivery DeliverMessage(OpTag tag, MessageType type, std::span<const uint8_t> data) override;
  void DeliverTick(OpTag tag, const TickEntry& tick) override;
  // Reaches each topic query's OnDataReceive.
  void DispatchTopicItem(std::span<const uint8_t> message) override;
  void ReKeyOperator(OpTag tag, std::string_view text, uint32_t symbol_index, bool delayed) override;
  void CheckIdle(OpTag tag, uint32_t now) override;
  void Tick(bool drop_released_at_once) override;
  void BroadcastLoggedOn(bool user_changed) override;
  void BroadcastDisconnected() override;
  void BroadcastStreamRepaired() override;
  void ReopenTopListNames() override;
  void Pause(uint32_t ms) override { lock_->Pause(ms); }
  void Wait(const std::function<void()>& wait) override { lock_->WithoutLock(wait); }

 private:
  using Event = std::function<void(OpBase&)>;

  struct Entry {
    std::unique_ptr<OpBase> op;
    EVector<Event> held_events{};  // What happened while it was starting.
    uint32_t released_at = 0;
  };

  struct TypeTable {
    EVector<OpBase*> shareable;  // Ordered by Compare.
    uint32_t live = 0;
  };

  template <typename Set>
  std::unique_ptr<Set> OpenSet(const OpRequest& request, const OpBase* owner = nullptr) {
    const std::lock_guard guard(*lock_);
    OpBase* op = CreateOrShareOperator(request, owner);
    std::unique_ptr<Set> set(op && quota_.AcquireSnapshotSet(*op) ? new Set : nullptr);
    if (set) set->link_ = new std::remove_pointer_t<decltype(set->link_)>(*set, *op, owner);
    if (!set || !set->link_) return nullptr;
    if (request.type == OpType::kSnapshot || request.type == OpType::kTopicQuery) set->link_->Activate();
    return set;
  }

  void ThrottleSnapshots();
  OpRequest UnparsedRequest(OpType type, std::string_view expression) const;
  std::unique_ptr<TRecordSet> OpenSeries(const OpRequest& request, AutoUpdate mode, const OpBase* owner,
                                         bool shift_by_delay);

  // These need the lock. The operator that the first returns stays live for as long as the lock is held.
  OpBase* CreateOrShareOperator(const OpRequest& request, const OpBase* parent);
  OpBase* ShareOrStart(OpBase& op);
  void Register(OpBase& op);
  void Delete(OpTag tag);
  void SweepReleasedOperators(bool at_once);
  OpBase* FindReachable(OpTag tag) const;
  TypeTable& TableOf(const OpBase& op) { return types_[static_cast<size_t>(op.type())]; }
  OpBase* FindEqual(const OpBase& op);
  void OfferForSharing(OpBase& op);

  void Raise(OpTag tag, const Event& event);
  void Broadcast(const Event& event);
  void RunIdleCheck(OpBase& op, uint32_t now);

  ClientCore& client_;
  const OperatorFactory factory_;
  const std::shared_ptr<OperatorLock> lock_;

  EMap<OpTag, Entry> entries_;          // Every operator that exists.
  EHashMap<OpTag, OpBase*> reachable_;  // Those that are starting or live.
  std::array<TypeTable, kOpTypeCount> types_;
  RealtimeQuota quota_;
  std::unique_ptr<SetLink, SetLink::Closer> top_list_names_;
};

}  // namespace velmora
