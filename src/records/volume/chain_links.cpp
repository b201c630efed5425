/*
 * Keeps the blocks of each key in a doubly linked chain in order of time, while the index holds
 * the addresses of both ends and the end time of the oldest block. A block's own links must be set
 * before Link, which makes the neighbours and the index lead to it; Unlink makes them bypass it.
 * LinkBlockByTime works out the links itself, and Insert takes them as the caller set them. Space
 * is freed only after the chain has let go of a block, and a key whose chain could not be restored
 * is marked suspect.
 */
#include "records/volume/chain_links.h"

namespace velmora {
namespace {

// Being 64 bits wide, it keeps a sum with a time near the 32-bit limit from wrapping.
constexpr uint64_t kOverlapTolerance = 30;

// How a block that is to be placed stands to one in the chain.
enum class Relation { kAfter, kBefore, kSupersedes, kRedundant };

bool Repeats(const EDBBlockHeader& block, const EDBBlockHeader& linked) {
  return block.dwTimeA == linked.dwTimeA && block.dwTimeZ == linked.dwTimeZ && block.data_crc == linked.data_crc;
}

// Against a linked block from 100 to 200, one from 180 to 260 comes after and one from 50 to 120
// before, as both overlap by no more than 30. One from 150 to 260 supersedes it, and one from 120
// to 180 is redundant.
Relation Relate(const EDBBlockHeader& block, const EDBBlockHeader& linked) {
  if (Repeats(block, linked)) return Relation::kRedundant;
  // Among blocks shorter than the tolerance, it must not turn a clear order round.
  if (block.dwTimeZ <= linked.dwTimeA && block.dwTimeA < linked.dwTimeZ) return Relation::kBefore;
  if (block.dwTimeA + kOverlapTolerance >= linked.dwTimeZ) return Relation::kAfter;
  if (block.dwTimeZ <= linked.dwTimeA + kOverlapTolerance) return Relation::kBefore;
  const bool outlasts =
      block.dwTimeZ > linked.dwTimeZ || (block.dwTimeZ == linked.dwTimeZ && block.dwTimeA < linked.dwTimeA);
  return outlasts ? Relation::kSupersedes : Relation::kRedundant;
}

}  // namespace

// Where the block's neighbour on that side, or else the index, points in the block's direction.
std::optional<uint32_t> ChainLinks::LinkTowards(const EDBBlockHeader& block, Side side) const {
  const uint32_t address = side == Side::kOlder ? block.dwOlder : block.dwNewer;
  if (address == 0 && side == Side::kOlder) return storage_.index.GetIndexWord(block.ea, IndexWord::kOldest);
  if (address == 0) return storage_.index.newest(block.ea);
  EDBBlockHeader neighbour;
  // An empty result equals no address, so a block with an unreadable neighbour does not count as
  // linked.
  if (storage_.data.ReadOfKey(neighbour, block.ea, address, false) != BlockState::kSound) return std::nullopt;
  return side == Side::kOlder ? neighbour.dwNewer : neighbour.dwOlder;
}

bool ChainLinks::IsLinked(const EDBBlockHeader& block, uint32_t address) const {
  return LinkTowards(block, Side::kOlder) == address && LinkTowards(block, Side::kNewer) == address;
}

// True when the chain bypasses the block: with links to 100 and 300, the block at 100 leads to 300
// and the one at 300 back to 100.
bool ChainLinks::HasAdjacentNeighbours(const EDBBlockHeader& block) const {
  return LinkTowards(block, Side::kOlder) == block.dwNewer && LinkTowards(block, Side::kNewer) == block.dwOlder;
}

std::optional<PlacedBlock> ChainLinks::ReadLinked(uint32_t key, uint32_t address) const {
  PlacedBlock block{address};
  const bool sound = key != 0 && storage_.data.ReadOfKey(block.header, key, address, false) == BlockState::kSound;
  return sound && IsLinked(block.header, address) ? std::optional(block) : std::nullopt;
}

bool ChainLinks::SetLink(uint32_t key, uint32_t neighbour, uint32_t EDBBlockHeader::*link, uint32_t address) {
  // A link of 0 marks the end of the chain, where there is no neighbour to change.
  if (neighbour == 0) return true;
  EDBBlockHeader header;
  if (storage_.data.ReadOfKey(header, key, neighbour, false) != BlockState::kSound) return false;
  // Skipping a link that is already right lets Link be repeated to restore a chain that was only
  // partly changed.
  if (header.*link == address) return true;
  header.*link = address;
  return storage_.data.Write(header, neighbour);
}

bool ChainLinks::SetNewerLinkOfOlder(const EDBBlockHeader& block, uint32_t address) {
  return SetLink(block.ea, block.dwOlder, &EDBBlockHeader::dwNewer, address);
}

bool ChainLinks::SetOlderLinkOfNewer(const EDBBlockHeader& block, uint32_t address) {
  return SetLink(block.ea, block.dwNewer, &EDBBlockHeader::dwOlder, address);
}

bool ChainLinks::SetOldest(uint32_t key, uint32_t address, uint32_t end_time) {
  return storage_.index.SetEntry(key, address, storage_.index.newest(key), end_time);
}

// Works for a new address as well as for an old one, so callers also use it to undo a move, a
// replacement or a removal. A block in the middle of its chain needs no change to the index.
bool ChainLinks::Link(const EDBBlockHeader& block, uint32_t address) {
  if (!SetNewerLinkOfOlder(block, address) || !SetOlderLinkOfNewer(block, address)) return false;
  IndexFile& index = storage_.index;
  if (block.dwOlder == 0 && block.dwNewer == 0) return index.SetEntry(block.ea, address, address, block.dwTimeZ);
  if (block.dwOlder == 0) return SetOldest(block.ea, address, block.dwTimeZ);
  return block.dwNewer != 0 || index.SetIndexWord(block.ea, IndexWord::kNewest, address);
}

// Makes the block's neighbours lead to each other.
bool ChainLinks::Unlink(const EDBBlockHeader& block) {
  if (!SetNewerLinkOfOlder(block, block.dwNewer) || !SetOlderLinkOfNewer(block, block.dwOlder)) return false;
  IndexFile& index = storage_.index;
  // A key beyond the end of the index has no entry to clear, which counts as success.
  if (block.dwOlder == 0 && block.dwNewer == 0) return block.ea >= index.count() || index.ClearEntry(block.ea);
  if (block.dwOlder != 0) return block.dwNewer != 0 || index.SetIndexWord(block.ea, IndexWord::kNewest, block.dwOlder);
  // The next block becomes the oldest, and the index needs its end time too, so its header is
  // read.
  EDBBlockHeader oldest;
  return storage_.data.ReadOfKey(oldest, block.ea, block.dwNewer, false) == BlockState::kSound &&
         SetOldest(block.ea, block.dwNewer, oldest.dwTimeZ);
}

uint32_t ChainLinks::Insert(EDBBlockHeader& block) {
  const uint32_t address = storage_.space.Store(block);
  if (address == 0 || Link(block, address)) return address;
  // Unlink takes back whatever part of the linking succeeded, before Abandon decides whether the
  // space can be freed.
  Abandon(block, address, Unlink(block));
  return 0;
}

uint32_t ChainLinks::Replace(const PlacedBlock& old, EDBBlockHeader& block) {
  block.dwOlder = old.header.dwOlder;
  block.dwNewer = old.header.dwNewer;
  const uint32_t address = storage_.space.Store(block);
  if (address == 0) return 0;
  // The old block is retired only when the chain leads to the new one. A result of 0 can therefore
  // also mean that the new block is linked but the old one's space could not be freed.
  if (Link(block, address)) return Retire(old) ? address : 0;
  Abandon(block, address, Link(old.header, old.address));
  return 0;
}

// A new block that could not be linked keeps its space for as long as something may lead to it.
void ChainLinks::Abandon(const EDBBlockHeader& block, uint32_t address, bool chain_restored) {
  if (!chain_restored) return storage_.MarkKeySuspect(block.ea);
  storage_.data.CountBlocks(-1);
  storage_.space.FreeBlock({address, block.total_size()});
}

bool ChainLinks::Remove(const PlacedBlock& block) {
  if (Unlink(block.header)) return Retire(block);
  // Half an unlinking is reversed by linking the block again at its own address.
  if (!Link(block.header, block.address)) storage_.MarkKeySuspect(block.header.ea);
  return false;
}

// Expects a block that its chain no longer leads to, as its space may be reused from here on.
bool ChainLinks::Retire(const PlacedBlock& block) {
  storage_.data.CountBlocks(-1);
  storage_.cache.RemoveSample(block.header.ea, block.header.dwTimeA, block.address);
  return storage_.space.FreeBlock(block.extent());
}

bool ChainLinks::FreeBlockAt(uint32_t key, uint32_t address) {
  // Only a block that its chain leads to is removed. Anything else at the address means that the
  // caller's view and the chain disagree.
  if (const auto block = ReadLinked(key, address)) return Remove(*block);
  storage_.MarkKeySuspect(key);
  return false;
}

ChainLinks::Placement ChainLinks::LinkBlockByTime(EDBBlockHeader& block, uint32_t address, bool update_cache) {
  if (block.ea == 0) return Placement::kRefused;
  std::vector<PlacedBlock> superseded;
  Placement placement = FindPlace(block, superseded);
  // The block is written with its new links before any neighbour leads to it, so the chain does
  // not pass through a header with old links.
  if (placement == Placement::kLinked && !(storage_.data.Write(block, address) && Link(block, address))) {
    placement = Placement::kFailed;
  }
  if (placement == Placement::kFailed) storage_.MarkKeySuspect(block.ea);
  if (placement != Placement::kLinked) return placement;

  if (update_cache) storage_.cache.AddSample(block.ea, block.dwTimeA, address);
  for (const PlacedBlock& old : superseded) {
    // Link has already joined the new block to the neighbours around the superseded ones, so these
    // need no unlinking. A failure here is reported although the new block stays linked.
    if (!Retire(old)) placement = Placement::kFailed;
  }
  return placement;
}

// Sets the block's links, and changes nothing else.
ChainLinks::Placement ChainLinks::FindPlace(EDBBlockHeader& block, std::vector<PlacedBlock>& superseded) const {
  block.dwOlder = block.dwNewer = 0;
  // A block that ends before the chain begins is placed without walking the whole chain. Its older
  // link stays 0.
  if (ChainWalk oldest = storage_.WalkFromOldest(block.ea, false);
      oldest.Next() && block.dwTimeZ <= oldest.block().dwTimeA) {
    block.dwNewer = oldest.address();
    return Repeats(block, oldest.block()) ? Placement::kRefused : Placement::kLinked;
  }
  ChainWalk walk = storage_.WalkFromNewest(block.ea, false);
  while (walk.Next()) {
    switch (Relate(block, walk.block())) {
      case Relation::kAfter:
        block.dwOlder = walk.address();
        return Placement::kLinked;
      case Relation::kBefore:
        block.dwNewer = walk.address();
        // The blocks gathered so far are newer than this one, and the new block goes before it, so
        // they stay in the chain.
        superseded.clear();
        break;
      case Relation::kSupersedes:
        // The newer link is left alone, so it still names the block after the superseded ones, or
        // 0 if they reach the newest end.
        superseded.push_back({walk.address(), walk.block()});
        break;
      case Relation::kRedundant:
        return Placement::kRefused;
    }
  }
  // Running out of blocks makes this one the oldest, or the only one in an empty chain. A broken
  // walk proves no place.
  return walk.broken() ? Placement::kFailed : Placement::kLinked;
}

}  // namespace velmora
