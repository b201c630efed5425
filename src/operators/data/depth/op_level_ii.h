#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "operators/data/depth/book_side.h"
#include "operators/framework/op_with_sets.h"
#include "operators/framework/operator_symbol.h"
#include "platform/clock.h"
#include "velmora/level_ii_set.h"

namespace velmora {

// The market-depth book of one symbol. The server sends it whole, in parts, and then streams the quotes that change.
class OpLevelII final : public OpWithSets<LevelIISet, ILevelIISetSink> {
 public:
  static constexpr int kFieldCount = 8;
  // A book whose last part has not come after this many quotes is taken as it stands.
  static constexpr size_t kMaxQueuedQuotes = 65535;
  // A book whose next part has not come for this long is asked for again; if it is late once more, it is taken as it
  // stands.
  static constexpr Millis kLongestPauseInBook = 10'000;
  static constexpr uint32_t kLingerMs = 30'000;

  using OpWithSets::OpWithSets;

  bool Init() override;
  std::weak_ordering Compare(const OpBase& other) const override;
  Linger GetLinger() const override { return {.period_ms = kLingerMs, .ends_on_disconnect = true}; }
  void OnReleased() override;

  void OnLoggedOn(bool user_changed) override;
  void OnStreamRepaired() override;
  void OnSymbolResolved(std::string_view text, uint32_t symbol_index, bool delayed) override;
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override;
  void OnRealtimeTick(const TickEntry& tick) override;
  void CheckIdle(uint32_t now) override;

  bool IsRequestPending() const override { return request_pending_; }
  OptionalText GetTitle() const override;
  OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }

  // Asks for the book, or tells the sets that it has been asked for. Does nothing without a symbol.
  void Subscribe();

  const BookSide& side(bool is_bid) const { return is_bid ? bids_ : asks_; }
  std::optional<uint32_t> GetRowDWord(bool is_bid, int32_t row, int16_t field) const;
  // Asks the server for a participant's name that has never been asked for.
  OptionalText GetRowString(bool is_bid, int32_t row, int16_t field) const;

 private:
  void OnLookupEnded();
  void ChooseMode();

  bool OnBookPart(std::span<const uint8_t> message);
  void EnterRows(std::span<const TickEntry> rows);
  void AskForNames(std::span<const TickEntry> rows) const;
  void CheckRebuild(Millis now);
  void EndRebuild();
  RowUpdate UpdateEntry(const TickEntry& quote);
  void ClearBook();

  std::string ParticipantText(uint32_t participant) const;
  void NotifySets(ILevelIISetSink::Kind kind, bool is_bid = false, uint32_t row = 0, uint32_t changes = 0);

  OperatorSymbol symbol_{*this};
  BookSide bids_{CompareBids};
  BookSide asks_{CompareAsks};
  EVector<TickEntry> queued_quotes_;  // Those that overtook the last part of the book.
  bool rebuilding_ = false;
  Millis last_part_at_ = 0;
  bool asked_again_ = false;  // For the book that is being rebuilt.

  bool lookup_unsent_ = false;  // It was opened while logged off.
  bool subscribe_pending_ = true;
  bool request_pending_ = false;
  bool level_ii_ = true;  // Participants are firms with codes, not market centres with letters.
  bool island_ = false;   // Participants are order numbers.
};

}  // namespace velmora
