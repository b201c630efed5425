/*
 * Runs a volume beside a plain model of its contents and demands that the two agree. One test does
 * random work from fixed seeds; another repeats a fixed list of calls and lets a different write
 * fail each time, with or without the end of the process. Each call changes the model just as it
 * should change the volume, and ReadModel turns the volume back into a model for comparison. The
 * tests at the end follow single moves and a torn write down to the address.
 */
#include <algorithm>
#include <array>
#include <random>

#include "volume_testing.h"

namespace velmora {
namespace {

// Keys run from 1 to kKeys; element 0 of a Model stays empty.
constexpr uint32_t kKeys = 3;

// What a volume should hold: for each key its blocks, for each block the times of its trades.
using Chain = std::vector<Times>;
using Model = std::array<Chain, kKeys + 1>;

Chain ReadChain(VolumeRig& rig, uint32_t key) {
  Chain chain;
  for (EDBBlockHeader& block : rig.Blocks(key)) {
    TickBlock rows;
    EXPECT_TRUE(rows.LoadFromBlock(block, true));
    Times& times = chain.emplace_back();
    // The test trades carry their time as their price, so the price gives back the exact time.
    for (int32_t row = 0; row < rows.GetCount(); ++row) times.push_back(static_cast<uint32_t>(rows.GetPrice(row)));
  }
  return chain;
}

Model ReadModel(VolumeRig& rig) {
  Model model;
  for (uint32_t key = 1; key <= kKeys; ++key) {
    EXPECT_TRUE(rig.volume->VerifyKeyLocked(key)) << "key " << key;
    model[key] = ReadChain(rig, key);
  }
  return model;
}

void DeleteRows(Chain& chain, uint32_t from, uint32_t to) {
  // Both ends are inclusive, as in DeleteTicks, and a block that loses all its rows disappears.
  for (Times& block : chain) std::erase_if(block, [&](uint32_t time) { return from <= time && time <= to; });
  std::erase(chain, Times());
}

class RandomWorkload : public VolumeRig {
 public:
  explicit RandomWorkload(uint32_t seed) : random_(seed) {}

  void Step() {
    const uint32_t key = 1 + Below(kKeys);
    const uint32_t choice = Below(100);
    // An empty chain can only be appended to: the other steps take its front or back or draw from
    // its size, and Below(0) would divide by zero.
    if (choice < 45 || model[key].empty()) return Append(key);
    if (choice < 55) return Prepend(key);
    if (choice < 65) return Replace(key);
    if (choice < 78) return Delete(key);
    if (choice < 85) return Find(key);
    Upkeep(key);
  }

  Model model;

 private:
  uint32_t Below(size_t limit) { return static_cast<uint32_t>(random_() % limit); }
  Times Trades(uint32_t first) {
    Times times = {first};
    // One to eight times, each 1 to 100 after the last, so a block spans at most 700.
    for (uint32_t more = Below(8); more > 0; --more) times.push_back(times.back() + 1 + Below(100));
    return times;
  }

  void Append(uint32_t key) {
    // The first block starts just above 1,000,000, which leaves room below for far more prepended
    // blocks than 300 steps can bring.
    const Times times = Trades((model[key].empty() ? 1'000'000 : model[key].back().back()) + 1 + Below(100));
    Add(ArchiveTrades(key, times));
    model[key].push_back(times);
  }
  void Prepend(uint32_t key) {
    // Starting 1000 earlier is enough, as a span of at most 700 ends before the old front.
    const Times times = Trades(model[key].front().front() - 1000);
    EXPECT_TRUE(volume->AddOldestBlock(ArchiveTrades(key, times)));
    model[key].insert(model[key].begin(), times);
  }
  void Replace(uint32_t key) {
    Times& times = model[key][Below(model[key].size())];
    // Repeating the first time makes the block larger without changing its first or last time, so
    // ReplaceBlock can find the old one by time when given address 0.
    times.insert(times.begin(), 1 + Below(3), times.front());
    EXPECT_NE(volume->ReplaceBlock(ArchiveTrades(key, times), 0, true), 0u);
  }
  void Delete(uint32_t key) {
    Chain& chain = model[key];
    if (const uint32_t choice = Below(20); choice == 0) {
      EXPECT_TRUE(volume->DeleteKey(key));
      chain.clear();
    } else if (choice < 6) {
      EXPECT_TRUE(volume->DeleteNewest(key));
      chain.pop_back();
    } else {
      // The range may cover part of a block, several blocks or a gap; DeleteTicks has to succeed
      // even when it finds no rows.
      const uint32_t from = chain[Below(chain.size())].front() + Below(200);
      const uint32_t to = from + Below(600);
      EXPECT_TRUE(volume->DeleteTicks(key, from, to));
      DeleteRows(chain, from, to);
    }
  }
  void Find(uint32_t key) {
    const Times& times = model[key][Below(model[key].size())];
    EDBBlockHeader block;
    EXPECT_TRUE(volume->SetCacheMode(CacheMode::kLookUp));
    volume->FindBlock(block, key, times[Below(times.size())], false, false);
    // Range deletions can remove a block's first rows, so this also checks that the stored first
    // time followed them.
    EXPECT_EQ(block.dwTimeA, times.front());
  }
  void Upkeep(uint32_t key) {
    const std::function<void()> jobs[] = {
        [&] { volume->Compact(200); },
        [&] { volume->Defragment(200); },
        [&] { EXPECT_EQ(volume->RepairKey(key), model[key].size()); },
        [&] { EXPECT_TRUE(volume->RebuildIndex()); },
        [&] { EXPECT_TRUE(volume->RebuildFreeList(200)); },
        [&] { EXPECT_TRUE(volume->CloseFiles()); },
        [&] { Restart(Below(2) == 0); },
    };
    // Only the chosen job runs. None of them may change what the model holds.
    jobs[Below(std::size(jobs))]();
  }
  void Restart(bool kill) {
    // The free space that a kill has lost counts as damage when upkeep comes upon it.
    EXPECT_TRUE(was_killed_ || volume->counters().errors == 0);
    // Once set, this stays set, so errors are counted against the volume only up to the first
    // kill.
    was_killed_ |= kill;
    kill ? Kill() : Reopen();
    EXPECT_TRUE(volume->Prepare());
    if (kill) volume->Verify(200);  // Drops the samples that are out of date.
  }

  std::mt19937 random_;
  bool was_killed_ = false;
};

TEST(VolumeModelTest, AgreesWithAModelThroughRandomWork) {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    RandomWorkload work(seed);
    for (uint32_t step = 1; step <= 300; ++step) {
      work.Step();
      if (step % 50 != 0) continue;
      // The seed and step in the message are enough to repeat the failing run.
      ASSERT_EQ(ReadModel(work), work.model) << "seed " << seed << ", step " << step;
    }
  }
}

// One call, and what it does to the model. Jobs that have no way to report a failure answer true.
struct Call {
  std::function<bool(EDBVolume&)> run;
  std::function<void(Model&)> apply = [](Model&) {};
};

Call Adding(uint32_t key, const Times& times) {
  // The block is built once and kept in the closure, so the same call can run again on a fresh
  // volume for each failing write.
  return {[block = ArchiveTrades(key, times)](EDBVolume& volume) { return volume.AddBlock(block) != 0; },
          [=](Model& model) { model[key].push_back(times); }};
}

std::vector<Call> SmallWorkload() {
  Times many;
  for (uint32_t n = 0; n < 20; ++n) many.push_back(100 + n * n);
  return {
      Adding(3, many),
      Adding(1, {1000, 1010}),
      Adding(2, {1000}),
      Adding(1, {2000, 2010, 2020}),
      Adding(1, {3000, 3500}),
      Adding(1, {4000, 4500}),
      {[](EDBVolume& volume) { return volume.AddOldestBlock(ArchiveTrades(1, {500})); },
       [](Model& model) { model[1].insert(model[1].begin(), {500}); }},
      {[](EDBVolume& volume) {
         return volume.ReplaceBlock(ArchiveTrades(1, {1000, 1005, 1010}), 0, true) != 0;
       },
       [](Model& model) {
         // Index 1, because the call before this one put {500} in front.
         model[1][1] = {1000, 1005, 1010};
       }},
      {[](EDBVolume& volume) { return volume.DeleteTicks(1, 2000, 2000); },
       [](Model& model) { DeleteRows(model[1], 2000, 2000); }},
      {[](EDBVolume& volume) { return volume.DeleteTicks(1, 0, 500); },
       [](Model& model) { DeleteRows(model[1], 0, 500); }},
      {[](EDBVolume& volume) { return volume.CloseFiles(); }},
      {[](EDBVolume& volume) { return volume.DeleteKey(3); }, [](Model& model) { model[3].clear(); }},
      {[](EDBVolume& volume) { return volume.Compact(200), true; }},
      {[](EDBVolume& volume) { return volume.Defragment(200), true; }},
      {[](EDBVolume& volume) { return volume.DeleteNewest(1); }, [](Model& model) { model[1].pop_back(); }},
      Adding(2, {2000}),
      {[](EDBVolume& volume) { return volume.CloseFiles(); }},
  };
}

// False when the workload has fewer writes than that.
bool SurvivesFailure(const std::vector<Call>& calls, uint32_t failing_write, bool dies) {
  VolumeRig rig;
  uint32_t writes = 0;
  rig.faults.FailWhen([&](Operation tried, const std::string&) {
    // Counts every write and fails the chosen one. When the process is to die, all later writes
    // fail too, so nothing after that point reaches the files.
    return tried == Operation::kWrite && (++writes == failing_write || (dies && writes > failing_write));
  });
  Model before;
  Model after;
  for (auto call = calls.begin(); call != calls.end() && writes < failing_write; ++call) {
    before = after;
    call->apply(after);
    // A call that reports success must have taken effect, so only the new state remains
    // acceptable. After a reported failure the old and the new state both pass, but nothing in
    // between.
    if (call->run(*rig.volume)) before = after;
  }
  const bool failed = writes >= failing_write;
  if (dies) {
    rig.Kill();
    EXPECT_TRUE(rig.volume->Verify(200));
  }
  rig.faults.Heal();
  const Model found = ReadModel(rig);
  EXPECT_THAT(found, testing::AnyOf(before, after));

  // What follows must not overwrite any of it.
  Model expected = found;
  // Times of 9000 lie after all others in the workload. If space in use were taken for free, these
  // blocks would overwrite it and the comparison after Reopen would show it.
  for (const Call& call : {Adding(2, {9000}), Adding(1, {9000, 9100})}) {
    EXPECT_TRUE(call.run(*rig.volume));
    call.apply(expected);
  }
  rig.Reopen();
  EXPECT_EQ(ReadModel(rig), expected);
  return failed;
}

TEST(VolumeModelTest, KeepsEveryCompletedCallWhicheverWriteFails) {
  const std::vector<Call> calls = SmallWorkload();
  for (const bool dies : {false, true}) {
    // Each pass fails the next write, until the number is one higher than the workload has writes
    // and SurvivesFailure returns false.
    uint32_t write = 1;
    while (SurvivesFailure(calls, write, dies) && !HasFailure()) ++write;
    ASSERT_FALSE(HasFailure()) << "write " << write << (dies ? " ends the process" : " fails");
    // Guards against a workload that ends early and so tests little.
    EXPECT_GT(write, 100u);
  }
}

TEST_F(VolumeTest, ClosesASmallGapInAFileThatCannotGrow) {
  MemoryFiles full(/*largest_file=*/1'048'576);
  Add(Block(2, 10, 20, 40));
  Add(Block(1, 10, 20, 600'000));
  ASSERT_TRUE(volume->DeleteKey(2));
  // A second copy of the block would end at 600,060 + 600,000, beyond the limit of 1,048,576, so
  // it has to move 40 bytes down without one. The result false does not mean that it stayed: the
  // address below shows the move.
  EXPECT_FALSE(volume->Defragment(200));
  EXPECT_EQ(AddressOf(1, 10), 20u);
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{600'020, 40}}));
  // The local file system is destroyed before the fixture's members, so the volume has to go
  // first.
  volume.reset();
}

TEST_F(VolumeTest, AHalfWrittenBlockDoesNotMisleadALaterScan) {
  Add(Block(1, 1000, 1500));
  // The block would fill 120 to 320, but only its first 50 bytes arrive: a whole header of 34 and
  // a little data.
  memory.TearNextWrite(kDataPath, 50);
  EXPECT_EQ(volume->AddBlock(Block(1, 2000, 2500, 200)), 0u);
  Add(Block(2, 1000, 1500, 300));
  ASSERT_TRUE(volume->DeleteKey(2));
  // It begins inside the half-written block, and ends beyond it.
  ASSERT_EQ(Add(Block(1, 2000, 2500, 400)), 220u);

  // The torn header at 120 still claims space up to 320, while a live block begins at 220.
  // Believing it would lead the scan past that block; the true gap is 120 to 220.
  ASSERT_TRUE(volume->RebuildFreeList(1000));
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{120, 100}}));
}

TEST_F(VolumeTest, TakesBackAMoveWhoseLinksCannotBeWritten) {
  Add(Block(2, 10, 20, 40));
  AddChain(1, 2);
  ASSERT_TRUE(volume->DeleteKey(2));
  // Only the first write to the index fails. Later ones succeed, so the volume is able to put back
  // the links it had already changed.
  faults.FailWhen([failed = false](Operation tried, const std::string& path) mutable {
    return tried == Operation::kWrite && path == kIndexPath && !std::exchange(failed, true);
  });
  EXPECT_FALSE(volume->Defragment(200));
  EXPECT_EQ(AddressOf(1, 1000), 60u);
  EXPECT_TRUE(volume->VerifyKeyLocked(1));
}

}  // namespace
}  // namespace velmora
