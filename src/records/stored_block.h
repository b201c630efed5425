#pragma once

#include <cstdint>

#include "foundation/memory.h"

namespace velmora {

// The content of a block of the volume store: the archive of a record block, and what is known of its rows without
// opening it. Times are in the unit of the block's kind: ETime for ticks and trades, day numbers for daily rows.
struct StoredBlock {
  void ReleaseData() { data = EVector<uint8_t>(); }

  uint32_t dwTimeA = 0;  // of the first row
  uint32_t dwTimeZ = 0;  // of the last row; 0 when not set
  uint32_t dwNItems = 0;
  EVector<uint8_t> data;
};

}  // namespace velmora
