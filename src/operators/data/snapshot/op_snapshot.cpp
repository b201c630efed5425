/*
 * Holds one symbol's summary for its snapshot sets, asks for the chunks that are missing and
 * passes changes on. Once the symbol is resolved, RequestChunks sends for the wanted chunks;
 * replies come in through OnReply and TakeIn, live ticks through OnRealtimeTick, and both end in
 * ListChanges and Notify. `held_` and `pending_` record which chunks have come and which are
 * awaited. Events that call for a fresh copy just raise `ask_again_`, which CheckIdle turns into
 * one request.
 */
#include "operators/data/snapshot/op_snapshot.h"

#include <tuple>
#include <utility>

#include "client/client_core.h"
#include "client/symbols/exchange_table.h"
#include "foundation/find_param.h"
#include "foundation/numbers.h"
#include "operators/data/snapshot/snapshot_reply.h"

namespace velmora {
namespace {

constexpr uint32_t kLingerMs = 30'000;

}  // namespace

bool OpSnapshot::Init() {
  symbol_.ResolveLater();
  delayed_at_init_ = symbol_.delayed();
  const auto chunks = static_cast<ChunkMask>(ParseInt(FindParam(request().parameters(), "&Chunk").value_or("")));
  // A parsed value of 0 leaves `wanted_` as it was.
  if (chunks != 0) wanted_ = chunks;
  return true;
}

std::weak_ordering OpSnapshot::Compare(const OpBase& other) const {
  // Uses the state at Init, because a reply can switch symbol_.delayed() and the operator's place
  // in the order must not move with it. Delayed operators sort first.
  const auto key = [](const OpSnapshot& op) { return std::tuple(op.request().expression(), !op.delayed_at_init_); };
  return key(*this) <=> key(Peer(*this, other));
}

Linger OpSnapshot::GetLinger() const { return {.period_ms = kLingerMs, .ends_on_disconnect = true}; }

void OpSnapshot::OnReleased() {
  if (symbol_.index() != 0) client().subscriptions().UnsubscribeOperator(symbol_.index(), tag());
  summary_ = {};
}

void OpSnapshot::OnLoggedOn(bool /*user_changed*/) { ask_again_ = true; }

// Live ticks may have left a wrong last price or range of the day.
void OpSnapshot::OnStreamRepaired() {
  ask_again_ = true;
  client().QueueOperatorTick(tag());
}

void OpSnapshot::CheckIdle(uint32_t /*now*/) {
  // The flag is cleared as it is read, so several events since the last check lead to a single
  // repeat.
  if (!std::exchange(ask_again_, false)) return;
  if (symbol_.index() != 0) {
    client().requests().SendSnapshotRequest(symbol_.index(), tag(), symbol_.delayed(), held_ | pending_);
  } else if (symbol_.status() == SymbolStatus::kPending) {
    symbol_.ResolveAgain();
    // If the look-up ends at once, its end is handled here; otherwise the status stays kPending.
    if (symbol_.status() != SymbolStatus::kPending) OnLookupEnded();
  }
}

void OpSnapshot::OnSymbolResolved(std::string_view /*text*/, uint32_t symbol_index, bool delayed) {
  symbol_.OnResolved(symbol_index, delayed);
  if ((held_ | pending_) == 0) ask_again_ = false;  // There is nothing to repeat.
  OnLookupEnded();
}

void OpSnapshot::OnLookupEnded() {
  RequestChunks();
  Notify({snapshot_field::kNameNotice, snapshot_field::kSymbolNotice, snapshot_field::kSymbolKind});
}

void OpSnapshot::RequestChunks() { Request(Missing(wanted_)); }

// A request that cannot be sent stays pending, and goes out after the next logon.
void OpSnapshot::Request(ChunkMask chunks) {
  // Nothing becomes pending before the symbol is resolved; OnLookupEnded asks for the wanted
  // chunks then.
  if (chunks == 0 || symbol_.index() == 0) return;
  pending_ |= chunks;
  client().requests().SendSnapshotRequest(symbol_.index(), tag(), symbol_.delayed(), chunks);
}

// The day's chunk is left to SnapshotSet::Init.
void OpSnapshot::RequestConsulted(const SnapshotFields& reader) {
  const ChunkMask missing = Missing(reader.consulted());
  for (uint32_t page = 1; page < SlotPageMap::kPageCount; ++page) Request(missing & ChunkOfPage(page));
}

bool OpSnapshot::OnDataReceive(MessageType type, std::span<const uint8_t> data) {
  if (symbol_.index() == 0) return false;
  if (type == MessageType::kSecondSubscriberRecord) ask_again_ = true;
  return type != MessageType::kSnapshot || OnReply(data);
}

// False keeps the client from subscribing the operator.
bool OpSnapshot::OnReply(std::span<const uint8_t> message) {
  std::optional<SnapshotReply> reply = ParseSnapshotMessage(message);
  if (!reply) return false;
  const bool as_asked = reply->delayed == symbol_.delayed();
  if (!as_asked) {
    // The reply's own delay state wins: the old subscription goes, the symbol takes on the new
    // state and the chunks are asked for again. The data in this reply is still taken in below.
    client().subscriptions().UnsubscribeOperator(symbol_.index(), tag());
    symbol_.set_delayed(reply->delayed);
    ask_again_ = true;
  }

  const ChangedSlots changed = reply->summary ? TakeIn(std::move(*reply->summary)) : ChangedSlots();
  // A trade time taken from a live tick no longer fits once a reply has changed the slot.
  if (changed.Has(summary_slots::kLastTradeTime)) last_trade_.reset();
  ChangeList list = ListChanges(changed, std::nullopt);
  list.AddChunks(reply->announced_chunks);
  tracker_.ForgetOutdated(fields());
  Notify(list);
  return as_asked;
}

ChangedSlots OpSnapshot::TakeIn(ESummary received) {
  // Done before the types are compared, or a four-decimal reply would not match a summary kept
  // with two decimals and would replace it whole.
  if (ConvertsPrices()) ConvertSummaryPriceType(received, kPriceType4Decimals, kPriceType2Decimals);
  const ChunkMask chunks = received.Chunks();
  const bool merges = summary_.price_type == received.price_type || summary_.price_type == kPriceTypeNone;
  // Kept to tell what this reply pushes out. If chunks 0b011 were held and a reply for another day
  // brings 0b100, `held_` becomes 0b100 and 0b111 is requested; on the same day `held_` would be
  // 0b111.
  const ChunkMask held_before = held_;
  // Must come before Merge, which overwrites the summary's day.
  held_ = merges && received.day == summary_.day ? held_ | chunks : chunks;
  pending_ &= static_cast<ChunkMask>(~chunks);

  ChangedSlots changed;
  if (merges) {
    summary_.Merge(received, changed);
  } else {
    summary_ = std::move(received);
    // After a replacement every slot that is present counts as changed, whatever it held before.
    changed = summary_.PresentSlots();
  }
  // What has been lost is asked for along with what has just come, or the two could oust each other for ever.
  if (Missing(held_before) != 0) Request(held_before | chunks);
  return changed;
}

void OpSnapshot::OnRealtimeTick(const TickEntry& tick) {
  if (symbol_.index() == 0) return;
  std::optional<ETime> trade_time;
  if (tick.Kind() == TickKind::kTradeOrOther) {
    last_trade_ = tick.When();
    trade_time = tick.GetETime();
  }
  ChangedSlots changed;
  summary_.Update(tick, changed, ConvertsPrices());
  Notify(ListChanges(changed, trade_time));
}

bool OpSnapshot::ConvertsPrices() const { return client().options().Convert4DigitFractionalPricesTo2(); }

ChangeList OpSnapshot::ListChanges(const ChangedSlots& changed, std::optional<ETime> trade_time) {
  SnapshotFields reader = fields();
  const ChangeList list = tracker_.List(reader, changed, trade_time);
  // The reader notes which chunks the listing consulted, so fields that lack data get it
  // requested.
  RequestConsulted(reader);
  return list;
}

void OpSnapshot::Notify(const ChangeList& list) {
  if (list.size() == 0) return;
  TellSets([list](ISSSetSink& sink, SnapshotSet* set) { sink.OnFieldsChanged(set, list.size(), list.data()); });
}

std::optional<uint32_t> OpSnapshot::GetDWord(uint8_t id) {
  const uint32_t symbol = symbol_.index();
  // The kind is answered even for an unresolved symbol, with index 0. The next two fields need an
  // index and otherwise fall through to the reader.
  if (id == snapshot_field::kSymbolKind) return client().symbols().GetSymbolKind(symbol);
  if (id == snapshot_field::kSymbolIndex && symbol != 0) return symbol;
  if (id == snapshot_field::kMinutesDelayed && symbol != 0) return GetMinutesDelayed();

  SnapshotFields reader = fields();
  const std::optional<int32_t> value = reader.Get(id);
  // Reading a field whose chunk is missing returns nothing now but sends for the chunk.
  RequestConsulted(reader);
  return value ? std::optional(static_cast<uint32_t>(*value)) : std::nullopt;
}

std::optional<double> OpSnapshot::GetDouble(uint8_t id) {
  const auto value = GetDWord(id);
  return value ? std::optional(PriceToDouble(static_cast<int32_t>(*value), GetPriceType(id))) : std::nullopt;
}

std::optional<LookupAnswer> OpSnapshot::GetExchangeList() const {
  SymbolRegistry& symbols = client().symbols();
  const uint32_t symbol = symbols.ResolveWithoutWaiting(request().expression(), OpTag::kNone).index;
  LookupAnswer list;
  for (const uint16_t code : symbols.GetAlternativeExchanges(symbol)) {
    // A comma follows each prefix, the last one included, so two exchanges give two commas and a
    // count of 2.
    list.text.append(ExchangeTable::Prefix(code)).append(",");
    ++list.count;
  }
  return list.count > 0 ? std::optional(list) : std::nullopt;
}

}  // namespace velmora
