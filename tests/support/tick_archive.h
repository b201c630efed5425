#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/tick_block.h"
#include "records/volume/edb_block_header.h"

namespace velmora {

// A volume block with one trade at each of the times, whose price is its time.
template <class Block = TickBlock>
EDBBlockHeader ArchiveTrades(uint32_t key, const std::vector<uint32_t>& times) {
  Block rows;
  for (const uint32_t time : times) {
    const TickEntry trade = {.Time = time / ETime::kMinute,
                             .Seconds = static_cast<uint8_t>(time % ETime::kMinute * ETime::kSecondsPerUnit),
                             .Flags = tick_flags::kSale,
                             .Price = static_cast<int32_t>(time)};
    if (rows.Append(trade) == RecordBlock::kNoRow) std::abort();
  }
  ByteWriter out;
  if (!rows.Write(out)) std::abort();
  EDBBlockHeader block;
  block.ea = key;
  block.dwTimeA = times.front();
  block.dwTimeZ = times.back();
  block.dwNItems = static_cast<uint32_t>(times.size());
  block.data.assign(out.bytes().begin(), out.bytes().end());
  return block;
}

}  // namespace velmora
