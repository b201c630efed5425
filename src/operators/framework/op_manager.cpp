/*
 * Turns requests into operators, or serves them with an equal one that is already live, and later
 * releases and deletes what it made. A new operator enters entries_ and reachable_ before it
 * starts, joins its type's table when it goes live, and leaves the table and reachable_ on
 * release, but stays in entries_ until a sweep destroys it. Messages and ticks find their operator
 * by tag through reachable_, under the operator lock. Events go through Raise, which holds them
 * back for an operator that is still starting.
 */
#include "operators/framework/op_manager.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "client/client_core.h"
#include "foundation/text.h"
#include "operators/framework/op_series_base.h"
#include "operators/framework/request/request_parser.h"
#include "operators/framework/sets/record_window.h"
#include "platform/clock.h"

namespace velmora {
namespace {

constexpr std::string_view kTopListNames = "TopNList";
constexpr Millis kSnapshotThrottleMs = 50;

// Refused by CreateOrShareOperator while the client does not allow intraday data.
constexpr OpType kIntradayTypes[] = {OpType::kIntraday, OpType::kBAS, OpType::kTopList, OpType::kLevelII};

// What a symbol or a number opens. They add no level to an expression.
constexpr OpType kLeafTypes[] = {OpType::kIntraday, OpType::kTraces,    OpType::kSessionInfo,
                                 OpType::kSnapshot, OpType::kBAS,       OpType::kESArray,
                                 OpType::kDaily,    OpType::kPriceBars, OpType::kConst};

bool IsOneOf(OpType type, std::span<const OpType> types) { return std::ranges::find(types, type) != types.end(); }

// The one order of every shareable list. Two operators are equal when neither precedes the other.
bool Precedes(const OpBase* a, const OpBase* b) { return std::is_lt(a->Compare(*b)); }

// A shift larger than the time itself gives 0, so the subtraction cannot go below zero.
ETime MinutesBefore(ETime time, uint32_t minutes) {
  return ETime(time.value() - std::min(time.value(), minutes * ETime::kMinute));
}

}  // namespace

// The lock is shared, so whoever holds a copy of shared_lock() can still take it after the manager
// is gone.
OpManager::OpManager(ClientCore& client, OperatorFactory factory)
    : client_(client),
      factory_(std::move(factory)),
      lock_(std::allocate_shared<OperatorLock>(EAllocator<OperatorLock>())),
      quota_(client.RealtimeQuotaEnabled()) {}

OpManager::~OpManager() {
  const std::lock_guard guard(*lock_);
  top_list_names_.reset();
  // Marked first, so that a ReleaseOperator reached while the others are deleted finds nothing
  // live and returns at once.
  for (auto& [tag, entry] : entries_) entry.op->state_ = OpBase::State::kReleased;
  // An operator is older than the inputs that it started, but not than those it shares; a link survives either order.
  while (!entries_.empty()) Delete(entries_.begin()->first);
}

OpRequest OpManager::EmptyRequest() const { return OpRequest(ETime(client_.GetServerETime())); }

// Works on its own copy of `base`, so a text that fails halfway leaves the caller's request as it
// was.
std::optional<OpRequest> OpManager::Parse(std::string_view text, OpRequest base) const {
  if (!ParseRequest(base, text, {client_.options().keywords, client_.IntradayAllowed()})) return std::nullopt;
  return base;
}

OpRequest OpManager::UnparsedRequest(OpType type, std::string_view expression) const {
  OpRequest request = EmptyRequest().As(type);
  request.expression_id = GlobalDictionary().FindOrAdd(expression);
  return request;
}

std::unique_ptr<TRecordSet> OpManager::CreateTRecordSet(std::string_view text, AutoUpdate mode) {
  const std::optional<OpRequest> request = Parse(text, EmptyRequest());
  return request ? OpenSeries(*request, mode, nullptr, /*shift_by_delay=*/true) : nullptr;
}

std::unique_ptr<TRecordSet> OpManager::OpenTRecordSet(const OpRequest& request, AutoUpdate mode, const OpBase* owner) {
  return OpenSeries(request, mode, owner, /*shift_by_delay=*/false);
}

std::unique_ptr<TRecordSet> OpManager::OpenSeries(const OpRequest& request, AutoUpdate mode, const OpBase* owner,
                                                  bool shift_by_delay) {
  const std::lock_guard guard(*lock_);
  // The cast also gives null for an operator that is not read as a series. One left without a set
  // by a refusal here has had its LingerIfUnused call in Register.
  auto* series = dynamic_cast<OpSeriesBase*>(CreateOrShareOperator(request, owner));
  if (!series || !quota_.AcquireTRecordSet(*series)) return nullptr;
  TimeRange range = request.range;
  // Both ends move, so the span keeps its length: with a delay of 15 minutes, 9:30 to 10:00
  // becomes 9:15 to 9:45.
  if (shift_by_delay) {
    range.etime0 = MinutesBefore(range.etime0, series->GetMinutesDelayed());
    range.end = MinutesBefore(range.end, series->GetMinutesDelayed());
  }
  return RecordWindow::OpenSet(*series, range, mode, owner);
}

// CreateSnapshotSet calls this only once it has a set, so a refused request costs no pause.
void OpManager::ThrottleSnapshots() {
  if (client_.options().snapshot_throttle) Pause(kSnapshotThrottleMs);
}

void OpManager::ReopenTopListNames() {
  const std::lock_guard guard(*lock_);
  // The old link goes first. If the new operator is refused, top_list_names_ stays empty.
  top_list_names_.reset();
  if (OpBase* op = CreateOrShareOperator(UnparsedRequest(OpType::kTopList, kTopListNames), nullptr)) {
    top_list_names_.reset(new SetLink(*op, nullptr));
  }
}

OpBase* OpManager::CreateOrShareOperator(const OpRequest& request, const OpBase* parent) {
  // The type indexes types_, so a value out of range must stop here.
  if (static_cast<size_t>(request.type) >= kOpTypeCount) return nullptr;
  if (IsOneOf(request.type, kIntradayTypes) && !client_.IntradayAllowed()) return nullptr;
  std::unique_ptr<OpBase> owned = factory_({*this, request, parent});
  if (!owned) return nullptr;

  OpBase& op = *owned;
  const OpTag tag = op.tag();
  entries_.emplace(tag, Entry{std::move(owned)});
  try {
    // Reachable from now on, so that the answer to what it asks in Init or Start is not lost.
    reachable_.emplace(tag, &op);
    OpBase* serving = ShareOrStart(op);
    // Still starting means that it was refused or that an equal one serves instead; either way
    // nobody has a set on it. One that went live and was released at once stays for the sweep.
    if (op.state_ == OpBase::State::kStarting) Delete(tag);
    return serving;
  } catch (...) {
    if (op.state_ == OpBase::State::kStarting) Delete(tag);
    throw;
  }
}

// Init runs before FindEqual, which thus compares the operator as Init leaves it. Only an operator
// without an equal counts against the request's limit, and it counts before Start, so that inputs
// opened there meet the raised number. A count of 9,999 lets one more start; 10,000 refuses.
OpBase* OpManager::ShareOrStart(OpBase& op) {
  if (op.nesting_ >= kMaxNesting && !IsOneOf(op.type(), kLeafTypes)) return nullptr;
  if (!op.Init()) return nullptr;
  if (OpBase* equal = FindEqual(op)) return equal;
  if (*op.operators_started_ >= kMaxOperatorsPerRequest) return nullptr;
  ++*op.operators_started_;
  if (!op.Start()) return nullptr;
  Register(op);
  return op.live() ? &op : nullptr;
}

void OpManager::Register(OpBase& op) {
  OfferForSharing(op);
  op.state_ = OpBase::State::kLive;
  // Counted before the held events run, because one of them may release the operator, and
  // ReleaseOperator takes the count down again.
  ++TableOf(op).live;
  for (const Event& event : std::exchange(entries_.at(op.tag()).held_events, {})) {
    if (op.live()) event(op);
  }
  // In case the set that is about to be put on it is refused.
  op.LingerIfUnused();
}

OpBase* OpManager::FindEqual(const OpBase& op) {
  const auto& peers = TableOf(op).shareable;
  // Finds the first peer that does not precede `op`. It is equal only if `op` does not precede it
  // either.
  const auto place = std::lower_bound(peers.begin(), peers.end(), &op, Precedes);
  return place != peers.end() && !Precedes(&op, *place) ? *place : nullptr;
}

// An operator that has an equal, started meanwhile by another thread, serves only the sets it has.
void OpManager::OfferForSharing(OpBase& op) {
  auto& peers = TableOf(op).shareable;
  if (!FindEqual(op)) peers.insert(std::lower_bound(peers.begin(), peers.end(), &op, Precedes), &op);
}

bool OpManager::ReleaseOperator(OpBase& op) {
  const std::lock_guard guard(*lock_);
  if (!op.live()) return false;
  // Set before anything is torn down, so that a nested call for the same operator returns false.
  // The object itself stays in entries_, and pointers to it hold until it is swept.
  op.state_ = OpBase::State::kReleased;
  reachable_.erase(op.tag());
  std::erase(TableOf(op).shareable, &op);
  --TableOf(op).live;
  entries_.at(op.tag()).released_at = Clock::Now();
  op.OnReleased();
  op.DropInputsAndRecords();
  return true;
}

void OpManager::Delete(OpTag tag) {
  reachable_.erase(tag);
  // Takes the entry out of the map before the operator is destroyed, so a destructor that leads
  // back here finds the map whole.
  entries_.extract(tag);
}

void OpManager::SweepReleasedOperators(bool at_once) {
  const uint32_t now = Clock::Now();
  std::erase_if(entries_, [&](const auto& item) {
    const Entry& entry = item.second;
    // The unsigned difference survives a wrap of the clock: released at 4,294,967,000 and checked
    // at 1,000, the operator has waited 1,296 ms.
    return entry.op->state_ == OpBase::State::kReleased && (at_once || now - entry.released_at >= kGracePeriodMs);
  });
}

OpBase* OpManager::FindReachable(OpTag tag) const {
  const auto found = reachable_.find(tag);
  return found == reachable_.end() ? nullptr : found->second;
}

bool OpManager::IsLive(OpTag tag) const {
  const std::lock_guard guard(*lock_);
  const OpBase* op = FindReachable(tag);
  return op && op->live();
}

uint32_t OpManager::CountLive(OpType type) const {
  const std::lock_guard guard(*lock_);
  return types_.at(static_cast<size_t>(type)).live;
}

std::string OpManager::FormatOperatorStats() const {
  using enum OpType;
  // CountLive takes the lock again, so it must be re-entrant. Holding it here makes all the counts
  // belong to one moment.
  const std::lock_guard guard(*lock_);
  return Format("TR:%d, BR:%d, BAS:%d, DY:%d, ESA:%d, SS:%d, TB:%d *:%d /:%d +:%d -:%d\n", CountLive(kTraces),
                CountLive(kIntraday), CountLive(kBAS), CountLive(kDaily), CountLive(kESArray), CountLive(kSnapshot),
                CountLive(kSessionInfo), CountLive(kMultiply), CountLive(kDivide), CountLive(kAdd),
                CountLive(kSubtract));
}

// A starting operator gets its data at once, unlike an event from Raise, since Init or Start may
// be waiting for it.
Delivery OpManager::DeliverMessage(OpTag tag, MessageType type, std::span<const uint8_t> data) {
  const std::lock_guard guard(*lock_);
  OpBase* op = FindReachable(tag);
  if (!op) return Delivery::kNoOperator;
  return op->OnDataReceive(type, data) ? Delivery::kAccepted : Delivery::kDeclined;
}

void OpManager::DeliverTick(OpTag tag, const TickEntry& tick) {
  const std::lock_guard guard(*lock_);
  if (OpBase* op = FindReachable(tag)) op->OnRealtimeTick(tick);
}

void OpManager::DispatchTopicItem(std::span<const uint8_t> message) {
  const std::lock_guard guard(*lock_);
  // A copy, because a query's handler may release queries or start new ones, which changes the
  // list under the loop.
  const EVector<OpBase*> queries = types_[static_cast<size_t>(OpType::kTopicQuery)].shareable;
  for (OpBase* query : queries) query->OnDataReceive(MessageType::kTopic, message);
}

void OpManager::ReKeyOperator(OpTag tag, std::string_view text, uint32_t symbol_index, bool delayed) {
  // Holds its own copy of the text: the event may wait in held_events long after the caller's view
  // has ended.
  Raise(tag, [this, text = std::string(text), symbol_index, delayed](OpBase& op) {
    // Taken out before the symbol changes and put back after it. A change of key in place would
    // leave the list unsorted and mislead the binary search.
    std::erase(TableOf(op).shareable, &op);
    op.OnSymbolResolved(text, symbol_index, delayed);
    if (op.live()) OfferForSharing(op);
  });
}

void OpManager::CheckIdle(OpTag tag, uint32_t now) {
  Raise(tag, [this, now](OpBase& op) { RunIdleCheck(op, now); });
}

void OpManager::Tick(bool drop_released_at_once) {
  {
    const std::lock_guard guard(*lock_);
    SweepReleasedOperators(drop_released_at_once);
  }
  // Runs outside the block above, so that Broadcast can really leave the lock between operators.
  // The time is read anew for each, as the round may take a while.
  Broadcast([this](OpBase& op) { RunIdleCheck(op, Clock::Now()); });
}

void OpManager::RunIdleCheck(OpBase& op, uint32_t now) {
  if (op.LingerIsOver()) {
    ReleaseOperator(op);
  } else {
    op.CheckIdle(now);
  }
}

void OpManager::BroadcastLoggedOn(bool user_changed) {
  Broadcast([user_changed](OpBase& op) { op.OnLoggedOn(user_changed); });
}

void OpManager::BroadcastDisconnected() {
  Broadcast([this](OpBase& op) {
    op.OnDisconnected();
    // Such an operator has no use for the rest of its linger time, so it goes now and not at the
    // next idle check.
    if (op.lingering() && op.linger_->rule.ends_on_disconnect) ReleaseOperator(op);
  });
}

void OpManager::BroadcastStreamRepaired() {
  Broadcast([](OpBase& op) { op.OnStreamRepaired(); });
}

// An operator that is starting gets the event as soon as it is live.
void OpManager::Raise(OpTag tag, const Event& event) {
  const std::lock_guard guard(*lock_);
  OpBase* op = FindReachable(tag);
  if (op && op->live()) {
    // A tag that is unknown or already released is ignored.
    event(*op);
  } else if (op) {
    entries_.at(tag).held_events.push_back(event);
  }
}

// Oldest first, and leaving the lock after each: readers get their turn, and requests keep their pace.
void OpManager::Broadcast(const Event& event) {
  std::vector<OpTag> tags;
  {
    const std::lock_guard guard(*lock_);
    // Tags and not pointers: an operator may be deleted while the lock is free, and Raise then
    // simply does not find it.
    for (const auto& [tag, entry] : entries_) tags.push_back(tag);
  }
  for (const OpTag tag : tags) {
    try {
      Raise(tag, event);
    } catch (const std::bad_alloc&) {
      // One operator's lack of memory must not cost the others the event.
    }
  }
}

}  // namespace velmora
