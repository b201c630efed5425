/*
 * Checks the upkeep of a volume: compaction, defragmentation, purging, scheduled maintenance,
 * rebuilding and copying. The tests lay out blocks of known sizes, run upkeep calls, and compare
 * the free extents, addresses or start times that result. In a new volume the first block lies at
 * 20 and the next ones follow without space between them, so blocks of 100 bytes are at 20, 120
 * and 220.
 */
#include "volume_testing.h"

namespace velmora {
namespace {

class VolumeUpkeepTest : public VolumeTest {
 protected:
  // Gaps at 20 and 220, each before a block of key 1.
  void LeaveTwoGaps(uint32_t gap = 100) {
    // With the usual sizes, key 2 gets 20 and 220, key 1 gets 120 and 320, and the file ends at
    // 420. Another `gap` shifts all but the first address.
    for (const uint32_t time : {1000u, 2000u}) {
      Add(Block(2, time, time + 500, gap));
      Add(Block(1, time, time + 500));
    }
    ASSERT_TRUE(volume->DeleteKey(2));
  }
};

TEST_F(VolumeUpkeepTest, CompactionMergesGapsAndSpoilsTheOldCopy) {
  LeaveTwoGaps();
  EXPECT_FALSE(volume->CompactIdle(1000));
  // The block at 120 moved into the gap at 20. Its old place then joined the gap at 220, which
  // makes 200 free bytes from 120.
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{120, 200}}));
  EXPECT_EQ(AddressOf(1, 1000), 20u);
  EXPECT_EQ(Peek(kDataPath, 120, 1).front(), 0xFF);

  EXPECT_FALSE(volume->CompactIdle(1000));
  // Six hours in milliseconds. Until the clock moves, the answer stays false.
  clock.Advance(6 * 3'600'000);
  EXPECT_TRUE(volume->CompactIdle(1000));
}

TEST_F(VolumeUpkeepTest, CompactionLeavesLargeGapsAlone) {
  LeaveTwoGaps(2049);
  EXPECT_FALSE(volume->Compact(200));
  EXPECT_EQ(volume->GetFreeExtents().size(), 2u);
}

TEST_F(VolumeUpkeepTest, DefragmentationPutsOlderBlocksBehindNewerOnes) {
  const uint32_t monday = ETime::FromCalendar(2003, 3, 3).value();
  // The blocks of the two keys alternate, so at first no two blocks of key 1 are neighbours: they
  // begin at 20, 190, 360, 530 and 700.
  for (const uint32_t start : {monday - 200, monday, monday + 200, monday + 400, monday + 600}) {
    Add(Block(1, start, start + 100));
    Add(Block(2, start, start + 100, 70));
  }
  EXPECT_FALSE(volume->DefragIdle(1000));
  EXPECT_EQ(AddressOf(1, monday + 200), AddressOf(1, monday + 400) + 100);
  EXPECT_EQ(AddressOf(1, monday), AddressOf(1, monday + 400) + 200);
  EXPECT_EQ(AddressOf(1, monday - 200), 20u);  // Sunday's.
  EXPECT_TRUE(volume->VerifyKeyLocked(1) && volume->VerifyKeyLocked(2));
}

TEST_F(VolumeUpkeepTest, DefragmentationNeverResumesInsideABlock) {
  AddChain(1, 1);
  AddChain(2, 1);
  EXPECT_FALSE(volume->Defragment(200));
  AddChain(3, 1);
  AddChain(4, 1);
  ASSERT_TRUE(volume->DeleteKey(2) && volume->DeleteKey(3));
  // The first pass ran when the file ended at 220. The new block covers 120 to 320, so a position
  // of 220 kept from that pass would now lie in the middle of it.
  ASSERT_EQ(Add(Block(2, 1000, 1500, 200)), 120u);
  EXPECT_FALSE(volume->Defragment(200));
  EXPECT_EQ(volume->counters().errors, 0u);
  EXPECT_EQ(Starts(2), Times{1000});
}

TEST_F(VolumeUpkeepTest, AMoveFreesDamagedBlocksButNotUnreadableOnes) {
  LeaveTwoGaps();
  faults.Fail(Operation::kRead);
  EXPECT_FALSE(volume->Defragment(200));
  faults.Heal();
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{20, 100}, {220, 100}}));

  SpoilData(120);
  for (int slice = 0; slice < 3; ++slice) volume->Defragment(200);
  EXPECT_EQ(Starts(1), Times{2000});
  // The damaged block at 120 joins the gaps on both sides, which frees 20 to 320. The block at 320
  // then moves to 20 and leaves 120 to 420 free.
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{120, 300}}));
}

TEST_F(VolumeUpkeepTest, PurgesOldBlocksOnlyWhenNearlyFull) {
  const uint32_t old = ETime::Now().value() - 60 * ETime::kDay;
  Add(Block(1, old - 10, old));
  Add(Block(1, old + 10, old + 20));
  Add(Block(2, old, old + ETime::kHour));
  Add(Block(3, old, old + ETime::kHour + 1));
  EXPECT_FALSE(volume->Purge(1, 500));
  clock.Advance(2000);
  EXPECT_FALSE(volume->PurgeIfFull(1, 500));
  // Four blocks of 100 bytes after the first 20 end at 420, so this limit leaves exactly
  // 37,500,000 bytes of room.
  ASSERT_TRUE(volume->SetSizeLimit(37'500'420));

  bool failed = false;  // The first read is key 1's index word.
  // `exchange` answers false only once, so one read fails and later ones succeed. Other operations
  // do not use up the failure, because the kind is tested first.
  faults.FailWhen([&](Operation tried, auto&) { return tried == Operation::kRead && !std::exchange(failed, true); });
  EXPECT_FALSE(volume->PurgeIfFull(1, 500));
  faults.Heal();
  EXPECT_EQ(Starts(1), (Times{old - 10, old + 10}));
  EXPECT_FALSE(volume->HasData(2));
  EXPECT_TRUE(volume->HasData(3));

  EXPECT_FALSE(volume->Purge(1, 500));
  // Only the older block of key 1 goes, and the newer one stays.
  EXPECT_EQ(Starts(1), Times{old + 10});
}

TEST_F(VolumeUpkeepTest, MaintenanceVerifiesFirstAndThenWaitsForQuiet) {
  LeaveTwoGaps();
  const auto at = AddChain(3, 7);  // The first two fill the gaps.
  SpoilData(at[3]);
  SpoilData(at[5]);
  volume->Maintain(2000);
  EXPECT_EQ(Starts(3), (Times{1000, 2000, 3000, 5000, 7000}));

  ASSERT_TRUE(volume->DeleteKey(1));
  volume->set_defrag_weekly(true);
  clock.SetUtc(FakeClock::kDefaultUtc + 3 * 86'400);  // Saturday.
  volume->Maintain(2000);
  // Only the two blocks of key 1 are listed as free. The damaged ones at 520 and 720 have left
  // their chain but are not in the list yet, and nothing has moved.
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{120, 100}, {320, 100}}));
  clock.Advance(10'001);
  for (int call = 0; call < 3; ++call) volume->Maintain(2000);  // Each of the damaged blocks ends a call.
  EXPECT_EQ(AddressOf(3, 3000), AddressOf(3, 5000) + 100);
}

TEST_F(VolumeUpkeepTest, RebuildingTheIndexPlacesBlocksByTheirTimes) {
  const struct {
    std::vector<std::pair<uint32_t, uint32_t>> in_file;
    Times expected;
  } kCases[] = {
      {{{3000, 3500}, {1000, 1500}, {2000, 2500}}, {1000, 2000, 3000}},
      {{{1000, 1500}, {1000, 1500}, {1100, 1400}, {900, 1200}}, {1000}},
      {{{100, 200}, {1000, 1500}, {2000, 2500}, {3000, 3500}, {1200, 2600}}, {100, 1200, 3000}},
      {{{100, 200}, {1020, 1025}, {1000, 1010}}, {100, 1000, 1020}},
  };
  uint32_t key = 0;
  for (const auto& [in_file, expected] : kCases) {
    ++key;
    for (const auto& [first, last] : in_file) Add(Block(key, first, last));
    ASSERT_TRUE(volume->RebuildIndex());
    EXPECT_EQ(Starts(key), expected);
    EXPECT_TRUE(volume->VerifyKeyLocked(key));
  }
}

TEST_F(VolumeUpkeepTest, OpensWithoutAnIndexAndRebuildsIt) {
  const auto at = AddChain(1, 4);
  Reopen();
  ASSERT_TRUE(Files().Remove(kIndexPath));
  SpoilHeader(at[1]);
  EXPECT_FALSE(volume->HasData(1));
  EXPECT_TRUE(volume->RebuildIndex());
  // The block whose header was spoiled can't be placed, so its 100 bytes at 120 become free.
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{120, 100}}));
  Reopen();
  EXPECT_EQ(Peek(kIndexPath, 0, 1).front(), 0);
  EXPECT_EQ(Starts(1), (Times{1000, 3000, 4000}));
}

TEST_F(VolumeUpkeepTest, RebuildsTheFreeListThatAKillLost) {
  LeaveTwoGaps();
  Kill();
  EXPECT_EQ(volume->GetFreeExtents(), Extents{});
  EXPECT_TRUE(volume->RebuildFreeList(1000));
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{20, 100}, {220, 100}}));
}

TEST_F(VolumeUpkeepTest, CopiesTheKeysThatTheTargetKnows) {
  AddChain(volume->KeyId("ABC", true), 2);
  AddChain(volume->KeyId("XYZ", true), 3);
  StringDictionary target_keys;
  ASSERT_EQ(target_keys.FindOrAdd("XYZ"), 1u);

  uint32_t writes = 0;
  faults.FailWhen([&](Operation tried, const std::string& path) {
    // Only writes to the copy's data file are counted, and they fail from the ninth on, when the
    // copy has already begun.
    return tried == Operation::kWrite && path == "full.EDB" && ++writes > 8;
  });
  EXPECT_EQ(volume->CopyTo("full", target_keys), nullptr);
  faults.Heal();

  volume = volume->CopyTo("copy", target_keys);
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->KeyName(1), "XYZ");
  EXPECT_EQ(volume->GetKeyCount(), 2u);
  EXPECT_EQ(Starts(1), (Times{1000, 2000, 3000}));
  // The copy was made with `target_keys`, which ends with this body, while the fixture's `volume`
  // would live longer. So it is closed here.
  volume.reset();
}

}  // namespace
}  // namespace velmora
