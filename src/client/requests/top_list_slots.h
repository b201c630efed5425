#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "client/op_tag.h"
#include "foundation/memory.h"

namespace velmora {

// The server numbers its top lists. Each such slot has a name, and at most one operator that gets its tables.
// Any thread; its lock is an innermost one.
class TopListSlots {
 public:
  // The list of the other lists' names.
  static constexpr uint8_t kNamesSlot = 255;
  static constexpr std::string_view kNamesList = "TopNList";

  // The empty name also stands for the list of names.
  std::optional<uint8_t> FindTopListSlot(std::string_view name) const;

  // Takes in the whole top-list reply of kNamesSlot. False, and nothing changes, when it is malformed.
  bool OnTopListNames(std::span<const uint8_t> message);

  OpTag BoundOperator(uint8_t slot) const;
  // kNone frees the slot.
  void Bind(uint8_t slot, OpTag tag);

 private:
  struct Slot {
    EString name;
    OpTag bound = OpTag::kNone;
  };

  mutable std::mutex mutex_;
  std::array<Slot, kNamesSlot + 1> slots_;
};

}  // namespace velmora
