#include "client/requests/top_list_slots.h"

#include <vector>

#include "foundation/byte_reader.h"
#include "foundation/text.h"

namespace velmora {
namespace {

// The list of names is a table like any other, of one column.
std::optional<std::vector<std::string_view>> ParseTopListNames(ByteReader in) {
  constexpr size_t kRowCountOffset = 6;
  in.Skip(kRowCountOffset);
  std::vector<std::string_view> names(in.U8());
  in.Skip(1);
  for (std::string_view& name : names) name = UpToTerminator(in.CountedText8());
  if (!in.ok()) return std::nullopt;
  return names;
}

}  // namespace

std::optional<uint8_t> TopListSlots::FindTopListSlot(std::string_view name) const {
  if (name.empty() || name == kNamesList) return kNamesSlot;
  const std::lock_guard lock(mutex_);
  for (uint8_t slot = 0; slot < kNamesSlot; ++slot) {
    if (slots_[slot].name == name) return slot;
  }
  return std::nullopt;
}

bool TopListSlots::OnTopListNames(std::span<const uint8_t> message) {
  const auto names = ParseTopListNames(ByteReader(message));
  if (!names) return false;
  const std::lock_guard lock(mutex_);
  for (size_t slot = 0; slot < names->size(); ++slot) slots_[slot].name = (*names)[slot];
  return true;
}

OpTag TopListSlots::BoundOperator(uint8_t slot) const {
  const std::lock_guard lock(mutex_);
  return slots_[slot].bound;
}

void TopListSlots::Bind(uint8_t slot, OpTag tag) {
  const std::lock_guard lock(mutex_);
  slots_[slot].bound = tag;
}

}  // namespace velmora
