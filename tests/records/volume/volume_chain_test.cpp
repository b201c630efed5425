/*
 * Checks the chain of blocks that a volume keeps for each key: searching it, walking it both ways,
 * changing it and mending it. Tests note the addresses at which blocks were stored, then move
 * blocks, forge links or spoil headers and see where a walk leads. A header held by the caller may
 * go out of date between two calls, so several tests put another block at the address it still
 * names. The last two tests deal with locking between threads.
 */
#include <chrono>
#include <future>

#include "records/es_array_block.h"
#include "records/minute_trade_block.h"
#include "volume_testing.h"

namespace velmora {
namespace {

using VolumeChainTest = VolumeTest;

TEST_F(VolumeChainTest, FindsBlocksByTimeInEveryCacheMode) {
  // Block n runs from 1000n to 1000n + 500, so at[11] covers 12000 to 12500. The modes may differ
  // in the path of a search, not in its result.
  const auto at = AddChain(1, 25);
  EDBBlockHeader block;
  for (const CacheMode mode : {CacheMode::kOff, CacheMode::kMaintain, CacheMode::kLookUp}) {
    ASSERT_TRUE(volume->SetCacheMode(mode));
    EXPECT_EQ(volume->FindBlock(block, 1, 999, true, false), kBeforeOldest);
    EXPECT_EQ(volume->FindBlock(block, 1, 25501, true, false), kAfterNewest);
    // Time 0 asks for the newest block.
    EXPECT_EQ(volume->FindBlock(block, 1, 0, true, false), at[24]);
    EXPECT_EQ(volume->FindBlock(block, 1, 12500, true, true), at[11]);
    // 12501 lies in the gap before 13000. The last argument picks the neighbour: false the older,
    // true the newer.
    EXPECT_EQ(volume->FindBlock(block, 1, 12501, true, false), at[11]);
    EXPECT_EQ(volume->FindBlock(block, 1, 12501, true, true), at[12]);
    EXPECT_EQ(block.data, Block(1, 13000, 13500).data);
    EXPECT_EQ(volume->FindBlock(block, 2, 12500, true, true), kNoBlock);
  }
  SpoilHeader(at[16]);  // A search that starts at a sample never comes here.
  // The loop has left kLookUp set. Without samples the search comes from the newest block and
  // fails at the spoiled one.
  EXPECT_EQ(AddressOf(1, 12000), at[11]);
  ASSERT_TRUE(volume->SetCacheMode(CacheMode::kMaintain));
  EXPECT_EQ(AddressOf(1, 12000), kNoBlock);
}

TEST_F(VolumeChainTest, AStaleSampleDoesNotLeadToAnotherKey) {
  const auto at = AddChain(1, 12);
  ASSERT_TRUE(volume->SetCacheMode(CacheMode::kOff));
  // With the cache off, block 10 moves and its sample keeps the old address, which key 2 then
  // takes. The times of that block, 10000 to 11500, cover 11000, so only its key tells that the
  // sample is stale.
  ASSERT_NE(volume->ReplaceBlock(Block(1, 10000, 10500), at[9], true), 0u);
  ASSERT_EQ(Add(Block(2, 10000, 11500)), at[9]);
  ASSERT_TRUE(volume->SetCacheMode(CacheMode::kLookUp));
  EXPECT_EQ(AddressOf(1, 11000), at[10]);
}

TEST_F(VolumeChainTest, InsertsAtTheFrontAndBetweenAdjacentBlocks) {
  const auto at = AddChain(1, 3);
  EXPECT_TRUE(volume->AddOldestBlock(Block(1, 100, 200)));
  EDBBlockHeader between = Block(1, 1600, 1700);
  between.dwOlder = at[0];
  between.dwNewer = at[2];
  // Refused because at[0] and at[2] are not neighbours; linking there would cut at[1] out of the
  // chain.
  EXPECT_EQ(volume->AddBlock(between), 0u);
  between.dwNewer = at[1];
  Add(between);
  EXPECT_EQ(Starts(1), (Times{100, 1000, 1600, 2000, 3000}));
  EXPECT_TRUE(volume->VerifyKeyLocked(1));
}

TEST_F(VolumeChainTest, AHeaderStaysUsableWhileItsNeighboursMove) {
  const auto at = AddChain(1, 3);
  EDBBlockHeader held;
  ASSERT_EQ(volume->FindBlock(held, 1, 2000, true, false), at[1]);
  // Both neighbours grow to 200 bytes and move, so the links in the held header now name blocks of
  // key 2.
  const uint32_t older = volume->ReplaceBlock(Block(1, 1000, 1500, 200), 0, true);
  const uint32_t newer = volume->ReplaceBlock(Block(1, 3000, 3500, 200), at[2], false);
  AddChain(2, 2);  // Where they were.

  EDBBlockHeader block = held;
  // The older block ends at 1500, so a stop time of 1500 excludes it and 1499 does not. The
  // stopped call leaves the header fit for the next one.
  EXPECT_EQ(volume->ReadOlder(block, 1500, true), kReachedStopTime);
  EXPECT_EQ(volume->ReadOlder(block, 1499, true), older);
  block = held;
  EXPECT_EQ(volume->ReadNewer(block, true), newer);
  EXPECT_NE(volume->ReplaceBlock(held, at[1], true), 0u);
  EXPECT_TRUE(volume->VerifyKeyLocked(1) && volume->VerifyKeyLocked(2));
}

TEST_F(VolumeChainTest, AnOutdatedLinkSkipsNoBlock) {
  Add(Block(2, 10, 20));
  AddChain(1, 3);
  EDBBlockHeader block;
  ASSERT_EQ(volume->ReadOldest(block, 1, true), 120u);
  ASSERT_TRUE(volume->DeleteKey(2));
  // This block moves into the gap at 20 and frees 220, which the 3000 block then takes. The old
  // link to 220 thus leads to the right key and a later time, yet following it would skip 2000.
  ASSERT_NE(volume->ReplaceBlock(Block(1, 2000, 2500), 0, true), 0u);
  ASSERT_EQ(volume->ReplaceBlock(Block(1, 3000, 3500), 0, true), block.dwNewer);
  EXPECT_EQ(volume->ReadNewer(block, true), 20u);
}

TEST_F(VolumeChainTest, ALinkToAnotherKeyIsNeverFollowed) {
  const auto at = AddChain(1, 3);
  const auto other = AddChain(2, 2);
  Forge(at[1], &EDBBlockHeader::dwOlder, other[0]);
  Forge(at[1], &EDBBlockHeader::dwNewer, other[1]);
  // The walk from the newest block has to pass at[1], whose link leads to key 2, and ends there
  // instead of answering with a foreign block.
  EXPECT_EQ(AddressOf(1, 1200), kNoBlock);
  EXPECT_EQ(volume->ReplaceBlock(Block(1, 1000, 1500), other[0], false), 0u);
  EXPECT_TRUE(volume->DeleteKey(1));
  EXPECT_EQ(Starts(2), (Times{1000, 2000}));
  EXPECT_TRUE(volume->VerifyKeyLocked(2));
}

TEST_F(VolumeChainTest, ACycleEndsEveryWalkAndIsRepaired) {
  std::vector<uint32_t> at;
  // All four blocks have the same times, so comparing times cannot reveal the cycle 3, 2, 1, 3.
  // The sizes differ to tell them apart.
  for (uint32_t n = 0; n < 4; ++n) at.push_back(Add(Block(1, 500, 500, 100 + n)));
  Forge(at[1], &EDBBlockHeader::dwOlder, at[3]);
  EDBBlockHeader block;
  ASSERT_EQ(volume->ReadNewest(block, 1, false), at[3]);
  EXPECT_EQ(volume->ReadOlder(block, 0, false), kNoBlock);
  EXPECT_FALSE(volume->VerifyKeyLocked(1));
  EXPECT_EQ(volume->RepairKey(1), 4u);
  EXPECT_TRUE(volume->VerifyKeyLocked(1));
  EXPECT_EQ(Blocks(1).size(), 4u);
}

TEST_F(VolumeChainTest, ABlockWithoutALastTimeIsReadOnce) {
  const auto at = AddChain(1, 3);
  Forge(at[1], &EDBBlockHeader::dwTimeZ, 0);
  SpoilHeader(at[2]);
  EDBBlockHeader block;
  ASSERT_EQ(volume->ReadOldest(block, 1, false), at[0]);
  EXPECT_EQ(volume->ReadNewer(block, false), at[1]);
  // The walk has to end here rather than give at[1] a second time.
  EXPECT_EQ(volume->ReadNewer(block, false), kNoBlock);
}

TEST_F(VolumeChainTest, AddingToAChainWithADamagedEndRepairsItFirst) {
  SpoilHeader(AddChain(1, 3).back());
  Add(Block(1, 4000, 4500));
  // The block at 3000 is lost with its header; the new one is linked to 2000.
  EXPECT_EQ(Starts(1), (Times{1000, 2000, 4000}));
}

TEST_F(VolumeChainTest, DeletesMinuteTradesButSkipsLeadingBlocks) {
  const uint32_t first = Add(ArchiveTrades<MinuteTradeBlock>(1, {300, 330, 360}));
  Add(ArchiveTrades<MinuteTradeBlock>(1, {600, 630, 660}));
  // The first block ends at 360, before the skip time, and keeps its rows 330 and 360 although
  // they are in the range. The second loses only 600.
  EXPECT_TRUE(volume->DeleteMinuteTrades(1, 330, 600, /*skip_time=*/361));
  EXPECT_EQ(AddressOf(1, 330), first);

  EDBBlockHeader stored = Blocks(1).back();
  MinuteTradeBlock rows;
  ASSERT_TRUE(rows.LoadFromBlock(stored, /*release=*/true));
  EXPECT_TRUE(stored.data.empty());
  EXPECT_EQ(rows.GetCount(), 2);
  EXPECT_EQ(rows.GetTradePrice(0), 630);
  EXPECT_EQ(rows.GetFirstTime(), ETime(630));
  EXPECT_EQ(rows.GetLastTime(), ETime(660));

  // Both blocks end before 5000, yet nothing is spared: a skip time that no block reaches has no
  // effect.
  EXPECT_TRUE(volume->DeleteMinuteTrades(1, 0, 1000, /*skip_time=*/5000));
  EXPECT_FALSE(volume->HasData(1));
}

TEST_F(VolumeChainTest, DeletesDaysAndSortsTheRest) {
  ESArrayBlock days;
  for (const EDate day : {70'003u, 70'001u, 70'002u}) {
    ESArrayRow row = {.day = day, .price_type = 12};
    // The close is the day plus one, so it still identifies a row after sorting. Below, 70002 is
    // the close of day 70001, not the deleted day.
    ASSERT_TRUE(row.slots.Set(day_slots::kClose, day + 1) && row.slots.Set(day_slots::kVolume, 1500));
    ASSERT_EQ(days.SetRow(row, days.Count()), ESArrayBlock::RowWrite::kChanged);
  }
  ByteWriter out;
  ASSERT_TRUE(days.Write(out));
  EDBBlockHeader block = Block(1, 70'001, 70'003);
  block.dwNItems = 3;
  block.data.assign(out.bytes().begin(), out.bytes().end());
  Add(block);

  EXPECT_TRUE(volume->DeleteESArrays(1, 70'002, 70'002));
  block = Blocks(1).at(0);
  ByteReader in(block.data);
  ASSERT_TRUE(days.Read(in));
  EXPECT_EQ((Times{block.dwTimeA, block.dwTimeZ, block.dwNItems}), (Times{70'001, 70'003, 2}));
  EXPECT_EQ(days.GetValue(0, day_slots::kClose), 70'002u);
  EXPECT_EQ(days.GetValue(1, day_slots::kClose), 70'004u);
  EXPECT_EQ(days.GetValue(1, day_slots::kVolume), 1500u);
}

TEST_F(VolumeChainTest, ARangeDeletionStopsAtAnUnreadableBlock) {
  Add(ArchiveTrades(1, {100, 200}));
  SpoilData(Add(ArchiveTrades(1, {300, 400})));
  const uint32_t newest = Add(ArchiveTrades(1, {500, 600}));
  // Row 500 is in the range, but the deletion gives up at the block before it and leaves the
  // newest where it was. Verification later drops the unreadable block.
  EXPECT_FALSE(volume->DeleteTicks(1, 200, 500));
  EXPECT_EQ(AddressOf(1, 500), newest);
  volume->VerifyIdle(200);
  EXPECT_EQ(Starts(1), (Times{100, 500}));
}

TEST_F(VolumeChainTest, AWriterFailsAndAReaderGoesOnWhenAReaderStaysTooLong) {
  AddChain(1, 1);
  const auto reader = volume->Lock(LockMode::kReader);
  ASSERT_TRUE(reader);
  const auto outcome = [&](std::function<uint32_t()> call) {
    const Millis start = Clock::Now();
    // The call needs a thread of its own, as this one holds the reader lock. A deferred launch
    // would never become ready, and the loop would only advance the clock.
    auto result = std::async(std::launch::async, call);
    EXPECT_TRUE(clock.AdvanceUntil(
        30'000, [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_GE(Clock::Since(start), 120'000u);
    return result.get();
  };
  EXPECT_EQ(outcome([&] { return volume->AddBlock(Block(1, 5000, 6000)); }), 0u);
  // A reader waits as long as the writer did, but then reads all the same.
  EXPECT_EQ(outcome([&] { return AddressOf(1, 0); }), 20u);
}

TEST_F(VolumeChainTest, AReaderSeesWholeChainsWhileAnotherThreadWrites) {
  AddChain(1, 5);
  auto writer = std::async(std::launch::async, [&] {
    for (uint32_t n = 0; n < 50; ++n) {
      // The lock spans both changes, and the calls inside take it again on the same thread.
      const auto lock = volume->Lock(LockMode::kWriter);
      EXPECT_NE(volume->ReplaceBlock(Block(1, 3000, 3500, 100 + n), 0, true), 0u);
      volume->Defragment(200);
    }
  });
  // Block 3 keeps moving, but a walk must find all five each time. The future's destructor then
  // waits for the writer before the fixture goes.
  for (uint32_t n = 0; n < 50; ++n) EXPECT_EQ(Starts(1), (Times{1000, 2000, 3000, 4000, 5000}));
}

}  // namespace
}  // namespace velmora
