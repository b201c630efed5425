/*
 * Carries out changes to a chain in three steps: settle which neighbours the block gets, let
 * ChainLinks write and link it, then count the write, add a sample and flush. If the neighbours do
 * not agree, the chain is repaired and they are worked out anew before the change is given up.
 * Deleting a whole key bypasses the links and works from the list of blocks that ChainRepair
 * gathers.
 */
#include "records/volume/chain_writer.h"

namespace velmora {
namespace {

bool IsStorable(const EDBBlockHeader& block) { return block.ea != 0 && block.IsComplete(); }

}  // namespace

// The repair's own answer is ignored, as what counts is whether the condition holds now. A
// condition may update the block's links, since a repair can change the ends of the chain.
template <class Condition>
bool ChainWriter::HoldsOnceRepaired(uint32_t key, Condition holds) {
  if (holds()) return true;
  repair_.VerifyOrRepair(key);
  return holds();
}

uint32_t ChainWriter::AddBlock(EDBBlockHeader& block, bool no_flush) {
  const auto has_place = [&] {
    // Without a newer neighbour the block goes to the newest end, whatever older link the caller
    // gave.
    if (block.dwNewer == 0) block.dwOlder = storage_.index.newest(block.ea);
    return links_.HasAdjacentNeighbours(block);
  };
  // An older neighbour alone says where the block goes too, as long as it exists.
  if (const auto older = block.dwNewer == 0 ? links_.ReadLinked(block.ea, block.dwOlder) : std::nullopt) {
    // With 500 linked to a newer 900, a block that names 500 as older gets 900 as newer and goes
    // between them. If it names 900, the newest, the link stays 0 and it is appended.
    block.dwNewer = older->header.dwNewer;
  }
  if (!IsStorable(block) || !HoldsOnceRepaired(block.ea, has_place)) return 0;
  return Finish(block, links_.Insert(block), !no_flush);
}

// The oldest address is fetched inside the condition, so a repair cannot leave the block with an
// outdated one. Unlike AddBlock, this adds no sample.
bool ChainWriter::AddOldestBlock(EDBBlockHeader& block) {
  const auto has_place = [&] {
    block.dwOlder = 0;
    block.dwNewer = storage_.index.GetIndexWord(block.ea, IndexWord::kOldest).value_or(0);
    return links_.HasAdjacentNeighbours(block);
  };
  if (!IsStorable(block) || !HoldsOnceRepaired(block.ea, has_place) || links_.Insert(block) == 0) return false;
  ++storage_.writes;
  return storage_.Flush();
}

// With `check_old` the address is just a hint and the times decide which block is replaced;
// without it the address must hold a linked block of the key.
uint32_t ChainWriter::ReplaceBlock(EDBBlockHeader& block, uint32_t old_address, bool check_old) {
  if (!IsStorable(block)) return 0;
  const auto old = check_old ? FindSameTimes(block, old_address) : links_.ReadLinked(block.ea, old_address);
  return old ? Finish(block, links_.Replace(*old, block), /*flush=*/true) : 0;
}

std::optional<PlacedBlock> ChainWriter::FindSameTimes(const EDBBlockHeader& block, uint32_t likely_address) {
  const auto matches = [&](const EDBBlockHeader& other) {
    return other.dwTimeA == block.dwTimeA && other.dwTimeZ == block.dwTimeZ;
  };
  if (auto likely = links_.ReadLinked(block.ea, likely_address); likely && matches(likely->header)) return likely;
  ChainWalk walk = storage_.WalkFromNewest(block.ea, false);
  while (walk.Next()) {
    if (!matches(walk.block())) continue;
    auto found = links_.ReadLinked(block.ea, walk.address());
    // The walk reached the block, yet its neighbours do not lead to it, so the chain disagrees
    // with itself.
    if (!found) storage_.MarkKeySuspect(block.ea);
    return found;
  }
  if (walk.broken()) storage_.MarkKeySuspect(block.ea);
  return std::nullopt;
}

// An address of 0 passes a failed write through uncounted. A failed flush also answers 0, though
// the block is linked by then.
uint32_t ChainWriter::Finish(const EDBBlockHeader& block, uint32_t address, bool flush) {
  if (address == 0) return 0;
  ++storage_.writes;
  storage_.cache.AddSample(block.ea, block.dwTimeA, address);
  return !flush || storage_.Flush() ? address : 0;
}

bool ChainWriter::DeleteNewest(uint32_t key) {
  return key != 0 && storage_.index.newest(key) != 0 && links_.FreeBlockAt(key, storage_.index.newest(key));
}

bool ChainWriter::DeleteKey(uint32_t key) {
  if (key == 0) return false;
  storage_.cache.DropKey(key);
  // A key beyond the index has no chain, so there is nothing left to delete.
  if (key >= storage_.index.count()) return true;
  const auto blocks = repair_.GatherBlocks(key);
  // The blocks are listed first, as the index entry is the way to them, and freed last, so that
  // the index does not lead to freed space.
  if (!blocks || !storage_.index.ClearEntry(key)) return false;
  bool freed = true;
  for (const PlacedBlock& block : *blocks) freed &= storage_.space.FreeBlock(block.extent());
  return freed;
}

}  // namespace velmora
