#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/memory.h"

namespace velmora {

// A split or the like: "a for b". Prices from before it are multiplied by b / a.
struct CorpAction {
  uint32_t date = 0;  // The ETime value of 00:00 of its day.
  double a = 0;
  double b = 0;

  // The whole parts of the terms modulo 256: a in the high byte, b in the low one.
  uint16_t Packed() const;
};

// The corporate actions of every symbol. A symbol keeps its id for as long as the table lives, so operators may keep
// theirs across a reload, and a query sees either the old file or the new one. Any thread may call; the lock is a leaf.
class CorpActs {
 public:
  static constexpr std::string_view kFileName = "CorpActs.inf";

  // Replaces all actions with those of the file in `folder`. Without a file: false, and they stay.
  bool Load(const std::string& folder);
  void Clear();

  // A symbol's actions must be added oldest first. False for an empty symbol.
  bool AddAction(std::string_view symbol, const CorpAction& action);

  // The id of a symbol's display text; 0 when it has never had an action.
  uint32_t FindSymbol(std::string_view symbol) const;

  // What brings a price of `time` (an ETime value) into today's terms; nothing when it needs no adjustment.
  std::optional<double> GetAdjustFactor(uint32_t id, uint32_t time) const;

  // The last action on the day of `time`.
  std::optional<CorpAction> GetActionOnDay(uint32_t id, uint32_t time) const;

 private:
  struct Record {
    CorpAction action;
    double cumulative_factor;  // Of this action and all later ones.
  };
  using ActionList = EVector<Record>;

  // These need the lock held.
  bool Append(EVector<ActionList>& lists, std::string_view symbol, const CorpAction& action);
  std::span<const Record> RecordsOf(uint32_t id) const;

  mutable std::mutex mutex_;
  EHashMap<EString, uint32_t> ids_;
  EVector<ActionList> lists_;  // By id.
};

}  // namespace velmora
