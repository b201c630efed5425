#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/memory.h"

namespace velmora {

// Up to 256 numbered values, each present or absent. Memory is taken a page of 32 slots at a time.
class SlotPageMap {
 public:
  static constexpr uint32_t kSlotsPerPage = 32;
  static constexpr uint32_t kSlotCount = 256;
  static constexpr uint32_t kPageCount = kSlotCount / kSlotsPerPage;

  std::optional<uint32_t> Get(uint32_t slot) const;
  // Stores nothing when the slot does not exist or memory is short.
  bool Set(uint32_t slot, uint32_t value);

  // Both make every slot absent; the first keeps the pages for the next set of values.
  void ClearMasks();
  void FreePages() { pages_ = {}; }

  // These take a page below kPageCount. Bit n of a mask stands for the page's slot n.
  bool HasPage(uint32_t page) const { return pages_[page] != nullptr; }
  bool AddPage(uint32_t page) { return HasPage(page) || (pages_[page] = std::make_unique<Page>()) != nullptr; }
  void FreePage(uint32_t page) { pages_[page].reset(); }
  void KeepOnly(uint32_t page, uint32_t mask) {
    if (HasPage(page)) pages_[page]->mask &= mask;
  }

 private:
  struct Page : Pooled {
    uint32_t mask = 0;
    std::array<uint32_t, kSlotsPerPage> values = {};
  };

  std::array<std::unique_ptr<Page>, kPageCount> pages_;
};

}  // namespace velmora
