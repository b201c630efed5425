#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/volume/volume_storage.h"

namespace velmora {

// A header with the place where it was read.
struct PlacedBlock {
  Extent extent() const { return {address, header.total_size()}; }

  uint32_t address = 0;
  EDBBlockHeader header;
};

// Puts blocks into chains and takes them out. Every change keeps one order: the block is written, then its neighbours,
// then the index, and only then is anything freed. So wherever it stops, each block can be reached from one end of its
// chain or the other. A change that fails is taken back if that can be done; else its key is marked suspect.
// The changes need the writer's lock.
class ChainLinks {
 public:
  enum class Placement { kLinked, kRefused, kFailed };

  explicit ChainLinks(VolumeStorage& storage) : storage_(storage) {}

  // Whether the block's neighbours, or the index where it has none, lead to `address`.
  bool IsLinked(const EDBBlockHeader& block, uint32_t address) const;
  // Whether the two neighbours that the block names lead to each other.
  bool HasAdjacentNeighbours(const EDBBlockHeader& block) const;
  // The key's block at that address, without its data, if it is linked.
  std::optional<PlacedBlock> ReadLinked(uint32_t key, uint32_t address) const;

  // Makes the block's neighbours, or the index, lead to `address`. It does not take itself back.
  [[nodiscard]] bool Link(const EDBBlockHeader& block, uint32_t address);

  // Both write a new block and answer its address, or 0. This one goes between the adjacent blocks that it names.
  [[nodiscard]] uint32_t Insert(EDBBlockHeader& block);
  [[nodiscard]] uint32_t Replace(const PlacedBlock& old, EDBBlockHeader& block);
  // Takes a linked block out of its chain and frees it.
  [[nodiscard]] bool Remove(const PlacedBlock& block);
  // The same by address; a block that is not linked there makes the key suspect.
  [[nodiscard]] bool FreeBlockAt(uint32_t key, uint32_t address);

  // Links a block that is in the file but in no chain where its times say. It supersedes the blocks that it overlaps by
  // more than a minute and outlasts; it is refused when it repeats a linked block or is the one outlasted.
  [[nodiscard]] Placement LinkBlockByTime(EDBBlockHeader& block, uint32_t address, bool update_cache);

 private:
  enum class Side { kOlder, kNewer };

  std::optional<uint32_t> LinkTowards(const EDBBlockHeader& block, Side side) const;
  bool SetNewerLinkOfOlder(const EDBBlockHeader& block, uint32_t address);
  bool SetOlderLinkOfNewer(const EDBBlockHeader& block, uint32_t address);
  bool SetLink(uint32_t key, uint32_t neighbour, uint32_t EDBBlockHeader::*link, uint32_t address);
  bool SetOldest(uint32_t key, uint32_t address, uint32_t end_time);
  bool Unlink(const EDBBlockHeader& block);
  bool Retire(const PlacedBlock& block);
  void Abandon(const EDBBlockHeader& block, uint32_t address, bool chain_restored);
  Placement FindPlace(EDBBlockHeader& block, std::vector<PlacedBlock>& superseded) const;

  VolumeStorage& storage_;
};

}  // namespace velmora
