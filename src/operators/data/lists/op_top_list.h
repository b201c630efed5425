#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/byte_reader.h"
#include "operators/data/lists/row_names.h"
#include "operators/framework/op_with_sets.h"
#include "velmora/top_list_set.h"

namespace velmora {

// One of the server's top lists: it binds the list's slot, and keeps the last table that was sent there.
class OpTopList final : public OpWithSets<TopListSet, ITLSetSink> {
 public:
  static constexpr uint32_t kLingerMs = 60'000;

  using OpWithSets::OpWithSets;

  bool Init() override;
  std::weak_ordering Compare(const OpBase& other) const override { return slot_ <=> Peer(*this, other).slot_; }
  bool Start() override;
  Linger GetLinger() const override { return {.period_ms = kLingerMs, .ends_on_disconnect = true}; }
  void OnReleased() override;

  void OnLoggedOn(bool) override { Bind(); }
  void OnDisconnected() override { Unbind(); }
  bool OnDataReceive(MessageType type, std::span<const uint8_t> data) override;
  void OnSymbolResolved(std::string_view text, uint32_t symbol_index, bool delayed) override;

  bool IsRequestPending() const override { return request_pending_; }
  OptionalText GetTitle() const override;

  int rows() const { return table_.rows; }
  int columns() const { return table_.columns; }
  // Null for a cell that does not exist.
  const char* GetString(int32_t row, int16_t column);

 private:
  struct Table {
    uint32_t time = 0;
    uint8_t rows = 0;
    uint8_t columns = 0;
    EVector<OwnedText> cells;  // Row after row.
  };

  std::optional<Table> ParseTable(ByteReader in) const;
  void Bind();
  void Unbind();
  void FreeTable();
  void NotifySets(int32_t row, int32_t column);

  uint8_t slot_ = 0;
  bool bound_ = false;
  bool request_pending_ = false;
  Table table_;
  RowNames names_{*this};
};

}  // namespace velmora
