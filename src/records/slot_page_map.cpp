/*
 * Finds a slot by page and place, so slot 70 is place 6 of page 2, and allocates a page when one
 * of its slots is first set.
 */
#include "records/slot_page_map.h"

namespace velmora {

std::optional<uint32_t> SlotPageMap::Get(uint32_t slot) const {
  if (slot >= kSlotCount) return std::nullopt;
  const auto& page = pages_[slot / kSlotsPerPage];
  const uint32_t place = slot % kSlotsPerPage;
  if (!page || (page->mask >> place & 1) == 0) return std::nullopt;
  return page->values[place];
}

bool SlotPageMap::Set(uint32_t slot, uint32_t value) {
  if (slot >= kSlotCount) return false;
  auto& page = pages_[slot / kSlotsPerPage];
  if (!page) page = std::make_unique<Page>();
  if (!page) return false;
  const uint32_t place = slot % kSlotsPerPage;
  page->mask |= uint32_t{1} << place;
  page->values[place] = value;
  return true;
}

void SlotPageMap::ClearMasks() {
  for (const auto& page : pages_) {
    // The values stay behind, but Get() goes by the mask.
    if (page) page->mask = 0;
  }
}

}  // namespace velmora
