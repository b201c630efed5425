#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "operators/data/snapshot/esummary.h"
#include "operators/data/snapshot/snapshot_changes.h"
#include "operators/framework/op_with_sets.h"
#include "operators/framework/operator_symbol.h"
#include "velmora/snapshot_set.h"

namespace velmora {

// The summary of one symbol, behind all its SnapshotSets: asked for chunk by chunk, then kept current from its ticks.
class OpSnapshot final : public OpWithSets<SnapshotSet, ISSSetSink> {
 public:
  using OpWithSets::OpWithSets;

  bool Init() override;
  // The wanted chunks do not count: a shared operator keeps those of the request that made it.
  std::weak_ordering Compare(const OpBase& other) const override;

  void OnLoggedOn(bool user_changed) override;
  void OnStreamRepaired() override;
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override;
  void OnRealtimeTick(const TickEntry& tick) override;
  void OnSymbolResolved(std::string_view text, uint32_t symbol_index, bool delayed) override;
  void CheckIdle(uint32_t now) override;
  Linger GetLinger() const override;
  void OnReleased() override;

  uint8_t GetMinutesDelayed() const override { return symbol_.MinutesDelayed(); }
  bool IsRequestPending() const override { return GetSymbolStatus() == SymbolStatus::kPending || pending_ != 0; }
  OptionalText GetTitle() const override { return symbol_.Title(" {D%d}"); }
  OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }
  SymbolStatus GetSymbolStatus() const { return symbol_.status(); }
  // "NYSE,TSE," and 2 for a symbol with these two listings; nothing for one with a single listing.
  std::optional<LookupAnswer> GetExchangeList() const;

  // Asks for those of the wanted chunks that are neither held nor pending.
  void RequestChunks();

  // These ask for any chunk that the field depends on and that is neither held nor pending.
  std::optional<uint32_t> GetDWord(uint8_t id);
  std::optional<double> GetDouble(uint8_t id);
  OptionalText FillBuff(uint8_t id);

  PriceType GetPriceType(uint8_t id) const { return fields().GetPriceType(id); }
  EDate GetEDate() const { return summary_.day; }

 private:
  SnapshotFields fields() const { return {summary_, tracker_.movements()}; }
  bool ConvertsPrices() const;
  ChunkMask Missing(ChunkMask chunks) const { return static_cast<ChunkMask>(chunks & ~(held_ | pending_)); }

  void Request(ChunkMask chunks);
  void RequestConsulted(const SnapshotFields& reader);
  void OnLookupEnded();
  bool OnReply(std::span<const uint8_t> message);
  ChangedSlots TakeIn(ESummary received);
  ChangeList ListChanges(const ChangedSlots& changed, std::optional<ETime> trade_time);
  void Notify(const ChangeList& list);

  OptionalText TradeTimeText(uint8_t id) const;
  std::string ValueText(uint8_t id, int32_t value) const;

  OperatorSymbol symbol_{*this};
  bool delayed_at_init_ = false;

  ChunkMask wanted_ = kDayChunk;
  ChunkMask pending_ = 0;
  ChunkMask held_ = 0;  // Answered for the summary's day. Not the same as its pages: an empty chunk leaves none.
  bool ask_again_ = false;

  ESummary summary_;
  ChangeTracker tracker_;
  std::optional<TickTime> last_trade_;  // To the second, which the summary's own time is not.
};

}  // namespace velmora
