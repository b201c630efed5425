#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "operators/data/lists/row_names.h"
#include "operators/framework/op_with_sets.h"
#include "velmora/symbol_set.h"

namespace velmora {

struct IndustryListing;

// A list of symbols, which the server sends once and in parts, or of the sectors or industries that the client knows.
// Its expression is a keyword, a comma and an argument.
class OpSymbolList final : public OpWithSets<SymbolSet, ISymbolSetSink> {
 public:
  // The values travel on the wire.
  enum class Kind : uint8_t { kStockOptions = 2, kIndustryGroups = 3, kOptionables = 4 };

  static constexpr int kFieldCount = 2;
  static constexpr uint32_t kLingerMs = 30'000;

  using OpWithSets::OpWithSets;

  bool Init() override;
  std::weak_ordering Compare(const OpBase& other) const override;
  bool Start() override;
  Linger GetLinger() const override { return {.period_ms = kLingerMs, .ends_on_disconnect = true}; }

  void OnLoggedOn(bool user_changed) override;
  void OnDisconnected() override { asked_ = false; }
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override;
  void OnSymbolResolved(std::string_view text, uint32_t symbol_index, bool delayed) override;

  bool IsRequestPending() const override { return !complete_; }
  OptionalText GetTitle() const override;
  OptionalText GetExpr(ExprForm) const override { return std::string(request().expression()); }

  // Announces a complete list to all sets once more.
  void Replay();
  int32_t GetNSymbols() const { return static_cast<int32_t>(rows_.size()); }
  // Null for a row or a field that does not exist.
  const char* GetString(int32_t row, int16_t field);

 private:
  bool StartIndustryGroups();
  void FillWith(std::span<const IndustryListing> listings);
  void SendRequest();
  void AddRows(std::span<const std::string_view> stored_texts);
  void NotifySets(ISymbolSetSink::Kind kind, int32_t a = 0, int32_t b = 0);

  Kind kind_ = Kind::kStockOptions;
  EString argument_;
  bool asked_ = false;  // On this connection. A list can be opened after a logon and still hear of that logon.
  bool complete_ = false;
  EVector<OwnedText> rows_;
  RowNames descriptions_{*this};
  ESet<std::string_view> rows_before_repeat_;  // Views of the rows that a lost connection brought.
};

}  // namespace velmora
