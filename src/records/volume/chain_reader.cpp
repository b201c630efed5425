/*
 * Answers reads by key and time from chains of blocks linked both ways, whose two ends the index
 * holds. A search first rules out times beyond either end, then walks headers, forward from a
 * cached sample or back from the newest block, and loads data, if asked, with a last read of the
 * block it chose. Stepping to a neighbour starts from a header that the caller holds, so its link
 * is checked against the times before it is used. What does not fit marks the key suspect in the
 * shared storage, where ChainRepair picks it up.
 */
#include "records/volume/chain_reader.h"

#include <algorithm>

namespace velmora {
namespace {

// A block that ended before it began would lie beyond itself, and be read for ever.
uint32_t EndOf(const EDBBlockHeader& block) { return std::max(block.dwTimeA, block.dwTimeZ); }

// Touching counts as beyond: for an origin of 300 to 400, a block of 200 to 300 lies beyond it on
// the older side, one of 200 to 301 does not.
bool LiesBeyond(const EDBBlockHeader& block, const EDBBlockHeader& origin, ChainWalk::Direction direction) {
  return direction == ChainWalk::kToOlder ? EndOf(block) <= origin.dwTimeA : block.dwTimeA >= EndOf(origin);
}

// For a block that lies beyond the origin: whether both cover one and the same instant.
bool SharesInstant(const EDBBlockHeader& block, const EDBBlockHeader& origin, ChainWalk::Direction direction) {
  // Given that precondition, equality here forces both blocks to start and end at one time, as
  // with two of 100 to 100. A block of 90 to 100 before an origin of 100 to 100 merely touches it.
  return direction == ChainWalk::kToOlder ? block.dwTimeA == EndOf(origin) : EndOf(block) == origin.dwTimeA;
}

}  // namespace

uint32_t ChainReader::Oldest(uint32_t key) const {
  return storage_.index.GetIndexWord(key, IndexWord::kOldest).value_or(kNoBlock);
}

bool ChainReader::HasData(uint32_t key) const {
  return key != 0 && (storage_.index.newest(key) != kNoBlock || Oldest(key) != kNoBlock);
}

// On failure the header comes back blank but for its key, so no stale times or links stay in it. A
// key or address of 0 means there is nothing to read and raises no suspicion. As `key` is a copy,
// a caller can pass the `ea` of the very header that is overwritten.
uint32_t ChainReader::Read(EDBBlockHeader& header, uint32_t key, uint32_t address, bool read_data) {
  if (key != 0 && address != kNoBlock) {
    if (read_data) ++storage_.reads;
    if (storage_.data.ReadOfKey(header, key, address, read_data) == BlockState::kSound) return address;
    storage_.MarkKeySuspect(key);
  }
  header = {};
  header.ea = key;
  return kNoBlock;
}

// A walk that ran out of links is an ordinary miss; one that broke is damage.
uint32_t ChainReader::GiveUp(const ChainWalk& walk, uint32_t key) {
  if (walk.broken()) storage_.MarkKeySuspect(key);
  return kNoBlock;
}

uint32_t ChainReader::ReadOldest(EDBBlockHeader& header, uint32_t key, bool read_data) {
  return Read(header, key, Oldest(key), read_data);
}

uint32_t ChainReader::ReadNewest(EDBBlockHeader& header, uint32_t key, bool read_data) {
  const uint32_t newest = storage_.index.newest(key);
  // An index that names an oldest block but no newest one contradicts itself.
  if (newest == kNoBlock && HasData(key)) storage_.MarkKeySuspect(key);
  return Read(header, key, newest, read_data);
}

// The two edge answers leave the header of the block at that edge in `header`. With blocks of 100
// to 200 and 300 to 400, time 99 gives kBeforeOldest, 401 gives kAfterNewest, and 250 falls in a
// gap, where `prefer_newer` decides.
uint32_t ChainReader::FindBlock(EDBBlockHeader& header, uint32_t key, uint32_t time, bool read_data,
                                bool prefer_newer) {
  if (time == 0) return ReadNewest(header, key, read_data);
  if (const uint32_t oldest = Oldest(key); oldest != kNoBlock) {
    if (Read(header, key, oldest, false) == kNoBlock) return kNoBlock;
    if (time < header.dwTimeA) return kBeforeOldest;
  }
  if (ReadNewest(header, key, false) == kNoBlock) return kNoBlock;
  if (time > header.dwTimeZ) return kAfterNewest;

  const auto start = SampleBefore(key, time);
  const uint32_t found =
      start ? SearchForward(key, *start, time, prefer_newer) : SearchBackward(key, time, prefer_newer);
  return Read(header, key, found, read_data);
}

// The sample must start before `time`, so that SearchForward does not begin past its goal. It must
// also still name a linked block with the same start; otherwise the key becomes suspect and the
// search goes backward instead.
std::optional<uint32_t> ChainReader::SampleBefore(uint32_t key, uint32_t time) {
  if (storage_.cache.mode() != CacheMode::kLookUp) return std::nullopt;
  const auto sample = storage_.cache.FindNearest(key, time);
  if (!sample || sample->time >= time) return std::nullopt;
  const auto block = links_.ReadLinked(key, sample->address);
  if (block && block->header.dwTimeA == sample->time) return sample->address;
  storage_.MarkKeySuspect(key);
  return std::nullopt;
}

uint32_t ChainReader::SearchForward(uint32_t key, uint32_t start, uint32_t time, bool prefer_newer) {
  ChainWalk walk(storage_.data, key, start, ChainWalk::kToNewer, false);
  // `older` trails one block behind the walk. For time 250, block 100 to 200 is passed, block 300
  // to 400 starts too late, and the answer is one of these two.
  for (uint32_t older = start; walk.Next(); older = walk.address()) {
    if (walk.block().dwTimeA > time) return prefer_newer ? walk.address() : older;
    if (walk.block().dwTimeZ >= time) return walk.address();
  }
  return GiveUp(walk, key);
}

uint32_t ChainReader::SearchBackward(uint32_t key, uint32_t time, bool prefer_newer) {
  ChainWalk walk = storage_.WalkFromNewest(key, false);
  // FindBlock has seen that the newest block does not end before `time`, so by the time a gap
  // shows up, `newer` holds the block on its far side.
  for (uint32_t newer = storage_.index.newest(key); walk.Next(); newer = walk.address()) {
    if (walk.block().dwTimeZ < time) return prefer_newer ? newer : walk.address();
    if (walk.block().dwTimeA <= time) return walk.address();
  }
  return GiveUp(walk, key);
}

// The stop time is tested on the neighbour's header, before any data is read. `header` keeps its
// contents when the answer is kReachedStopTime or there is no neighbour.
uint32_t ChainReader::ReadOlder(EDBBlockHeader& header, uint32_t stop_time, bool read_data) {
  const auto older = FindNeighbour(header, ChainWalk::kToOlder);
  if (!older) return kNoBlock;
  return older->header.dwTimeZ <= stop_time ? kReachedStopTime : Read(header, header.ea, older->address, read_data);
}

uint32_t ChainReader::ReadNewer(EDBBlockHeader& header, bool read_data) {
  const auto newer = FindNeighbour(header, ChainWalk::kToNewer);
  return newer ? Read(header, header.ea, newer->address, read_data) : kNoBlock;
}

// A link that is out of date can lead to a block further along the same chain.
bool ChainReader::ComesNext(const EDBBlockHeader& block, const EDBBlockHeader& origin,
                            ChainWalk::Direction direction) const {
  if (!LiesBeyond(block, origin, direction)) return false;
  // The link back shows whether a block was skipped. From an origin of 300 to 400, a link to 100
  // to 150 is turned down if that block's newer link leads to 200 to 250. A link back that does
  // not read proves nothing, so the block is accepted.
  const uint32_t back_link = direction == ChainWalk::kToOlder ? block.dwNewer : block.dwOlder;
  EDBBlockHeader previous;
  return storage_.data.ReadOfKey(previous, block.ea, back_link, false) != BlockState::kSound ||
         !LiesBeyond(previous, origin, direction) || SharesInstant(previous, origin, direction);
}

// The caller's header may be out of date, for blocks move between two calls. Then its times say where to go on.
std::optional<PlacedBlock> ChainReader::FindNeighbour(const EDBBlockHeader& header, ChainWalk::Direction direction) {
  const uint32_t key = header.ea;
  const uint32_t link = direction == ChainWalk::kToOlder ? header.dwOlder : header.dwNewer;
  if (link == kNoBlock) return std::nullopt;

  if (ChainWalk linked(storage_.data, key, link, direction, false);
      linked.Next() && ComesNext(linked.block(), header, direction)) {
    // Copied before the loop below, which overwrites the walk's block.
    const PlacedBlock neighbour{link, linked.block()};
    // Blocks of one instant could lead the caller round in a circle without its times ever showing it.
    while (SharesInstant(linked.block(), header, direction) && linked.Next()) {
    }
    if (!linked.broken()) return neighbour;
  }
  // Coming from the far end, the first block beyond the header is the nearest on that side. Blocks
  // of the same instant are passed over, which leads the caller out of a circle.
  ChainWalk walk =
      direction == ChainWalk::kToOlder ? storage_.WalkFromNewest(key, false) : storage_.WalkFromOldest(key, false);
  while (walk.Next()) {
    if (LiesBeyond(walk.block(), header, direction) && !SharesInstant(walk.block(), header, direction)) {
      return PlacedBlock{walk.address(), walk.block()};
    }
  }
  GiveUp(walk, key);
  return std::nullopt;
}

}  // namespace velmora
