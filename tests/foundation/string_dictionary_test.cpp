/*
 * Checks a dictionary that gives each text a dense id, and the read-write lock declared with it.
 * The fixture gives each test an empty dictionary whose file lies in a temporary folder, with
 * helpers that save it to bytes or load it from them. Expected files are written out byte by byte,
 * so they also fix the format: a five-byte header, a count, then for each id the id, a length byte
 * and the text. The lock tests run a writer thread against readers on a fake clock, so no real
 * waiting time decides the outcome.
 */
#include "foundation/string_dictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/fake_clock.h"
#include "support/faulty_files.h"
#include "support/scarce_memory.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string_view>;

class StringDictionaryTest : public testing::Test {
 protected:
  StringDictionaryTest() { dictionary.SetPath(folder.PathOf("T.KEY")); }

  void Add(const Texts& texts) {
    for (const auto text : texts) ASSERT_NE(dictionary.FindOrAdd(text), 0u);
  }
  // From id 1 on.
  Texts Contents() const {
    // A freed or skipped id shows as an empty text. The result holds views, not copies, so compare
    // it before changing the dictionary.
    Texts texts;
    for (uint32_t id = 1; id < dictionary.next_id(); ++id) texts.push_back(dictionary.GetText(id));
    return texts;
  }
  Bytes Saved() {
    EXPECT_TRUE(dictionary.Save());
    return folder.ReadBytes("T.KEY");
  }
  bool Load(const Bytes& file) {
    folder.Write("T.KEY", file);
    // Clearing first ensures that what is found afterwards came from the file.
    dictionary.Clear();
    return dictionary.Load();
  }

  // Members are destroyed in reverse order, so the dictionary goes before the folder that holds
  // its file.
  TempFolder folder;
  FaultyFiles files;
  StringDictionary dictionary;
};

TEST_F(StringDictionaryTest, GivesDenseIdsAndReusesTheNewestFreedFirst) {
  bool added = true;
  EXPECT_EQ(dictionary.FindOrAdd("", true, &added), 0u);
  EXPECT_FALSE(added);
  EXPECT_EQ(dictionary.FindOrAdd("a", false), 0u);
  EXPECT_EQ(dictionary.FindOrAdd("a", true, &added), 1u);
  EXPECT_TRUE(added);
  EXPECT_EQ(dictionary.FindOrAdd("a", true, &added), 1u);
  EXPECT_FALSE(added);

  Add({"b", "c", "d", "e"});
  // The second 5, the 0 and the 99 must be ignored. If 5 were freed twice, "x" and "y" would both
  // get it. As it is, "x" takes 5, "y" takes 2 and "z" the new id 6.
  for (const uint32_t id : {2, 5, 5, 0, 99}) dictionary.Remove(id);
  EXPECT_EQ(dictionary.Find("b"), 0u);
  Add({"x", "y", "z"});
  EXPECT_EQ(Contents(), (Texts{"a", "y", "c", "d", "x", "z"}));
  EXPECT_EQ(dictionary.GetText(99), "");
}

TEST_F(StringDictionaryTest, NeverGivesOneIdTwoTextsOrOneTextTwoIds) {
  Add({"a", "b"});
  EXPECT_EQ(dictionary.AddWithId("c", nullptr, 1), 0u);
  EXPECT_EQ(dictionary.AddWithId("c", nullptr, 0xFFFFFFFF), 0u);
  EXPECT_FALSE(dictionary.Rename(1, "b"));
  EXPECT_TRUE(dictionary.Rename(1, "A"));
  EXPECT_EQ(dictionary.Find("a"), 0u);
  EXPECT_EQ(dictionary.Find("A"), 1u);

  dictionary.Remove(2);
  EXPECT_EQ(dictionary.AddWithId("c", nullptr, 2), 2u);
  // This skips id 3, which stays an empty gap: "f" gets 5, neither the gap nor the freed 2 that
  // "c" has claimed.
  EXPECT_EQ(dictionary.AddWithId("e", nullptr, 4), 4u);
  Add({"f"});
  EXPECT_EQ(Contents(), (Texts{"A", "c", "", "e", "f"}));
}

TEST_F(StringDictionaryTest, AFailedAddChangesNothing) {
  for (const int32_t largest : {-1, 8}) {  // no room for the text; room for it, but not for the tables
    const ScarceMemory scarce(largest);
    EXPECT_EQ(dictionary.FindOrAdd("a"), 0u);
    EXPECT_EQ(dictionary.next_id(), 1u);
  }
  EXPECT_EQ(dictionary.FindOrAdd("b"), 1u);
}

TEST_F(StringDictionaryTest, ThreadsAgreeOnIdsWhileItGrows) {
  const auto intern = [&] {
    // Both threads add the texts in the same order, so whichever reaches "S7" first finds S1 to S6
    // present and gets 7. A failed ASSERT leaves only the lambda, so the join is still reached.
    for (uint32_t id = 1; id <= 5000; ++id) ASSERT_EQ(dictionary.FindOrAdd("S" + std::to_string(id)), id);
  };
  std::thread other(intern);
  intern();
  other.join();
  intern();
}

TEST_F(StringDictionaryTest, AppendsNewIdsAndRewritesAfterOtherChanges) {
  Add({"a", "bc"});
  EXPECT_EQ(Saved(), (Bytes{0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0, 0, 0, 1, 'a', 2, 0, 0, 0, 2, 'b', 'c'}));

  // The 'Z' survives only if the old records are not written again.
  folder.Write("T.KEY", Bytes{0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0, 0, 0, 1, 'Z', 2, 0, 0, 0, 2, 'b', 'c'});
  Add({"d"});
  EXPECT_EQ(Saved(),
            (Bytes{0, 0, 0, 0, 1, 3, 0, 0, 0, 1, 0, 0, 0, 1, 'Z', 2, 0, 0, 0, 2, 'b', 'c', 3, 0, 0, 0, 1, 'd'}));

  // A removal cannot be appended, so the whole file is written again: 'a' replaces the 'Z', and id
  // 2 becomes a record of length 0.
  dictionary.Remove(2);
  const Bytes with_gap = Saved();
  EXPECT_EQ(with_gap, (Bytes{0, 0, 0, 0, 1, 3, 0, 0, 0, 1, 0, 0, 0, 1, 'a', 2, 0, 0, 0, 0, 3, 0, 0, 0, 1, 'd'}));

  ASSERT_TRUE(Load(with_gap));
  // The text takes the free id 2. Its length must fit in one byte, so the file keeps 255 of the
  // 300 characters.
  Add({std::string(300, 'x')});
  ASSERT_TRUE(Load(Saved()));
  EXPECT_EQ(Contents(), (Texts{"a", std::string(255, 'x'), "d"}));

  dictionary.Clear();
  EXPECT_EQ(Saved(), (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(StringDictionaryTest, AFailedSaveIsReportedAndMadeGoodByTheNext) {
  Add({"a"});
  ASSERT_TRUE(dictionary.Save());
  Add({"b"});
  int writes = 0;
  // The test for a write comes first, so other operations are not counted. Failing the second
  // write stops the save midway.
  files.FailWhen([&](auto operation, auto&) { return operation == FaultyFiles::Operation::kWrite && ++writes == 2; });
  EXPECT_FALSE(dictionary.Save());
  files.Heal();
  EXPECT_EQ(Saved(), (Bytes{0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0, 0, 0, 1, 'a', 2, 0, 0, 0, 1, 'b'}));
}

TEST_F(StringDictionaryTest, ReadsTheOldFormAndSavesTheNew) {
  EXPECT_TRUE(dictionary.Load()) << "a missing file is an empty one";
  // The old form has a count and then texts without ids, so the position gives the id. Dropping
  // the second 'a' altogether would move 'b' from 3 to 2.
  ASSERT_TRUE(Load({3, 0, 0, 0, 1, 'a', 1, 'a', 1, 'b'}));
  EXPECT_EQ(Contents(), (Texts{"a", "", "b"})) << "a duplicate keeps its place";
  EXPECT_EQ(Saved(), (Bytes{0, 0, 0, 0, 1, 3, 0, 0, 0, 1, 0, 0, 0, 1, 'a', 2, 0, 0, 0, 0, 3, 0, 0, 0, 1, 'b'}));
}

TEST_F(StringDictionaryTest, KeepsWhatCameBeforeTheDamage) {
  const Bytes whole{0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 'a'};
  // This starts with an empty file, which is an error although a missing one is not.
  for (auto end = whole.begin(); end != whole.end(); ++end) EXPECT_FALSE(Load({whole.begin(), end}));

  // The second record carries id 3 where 2 is due. Only the first is kept, so saving gives a file
  // with a count of 1.
  EXPECT_FALSE(Load({0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0, 0, 0, 1, 'a', 3, 0, 0, 0, 1, 'c'}));
  EXPECT_EQ(Saved(), whole);
}

TEST(ReadWriteLockTest, AWriterWaitsForTheLastReaderAndMayEnterAgain) {
  // Nothing here moves the clock on, so the writer cannot get in by running out of time.
  const FakeClock clock;
  ReadWriteLock lock;
  int value = 0;
  lock.EnterRead();
  lock.EnterRead();
  std::thread writer([&] {
    // The two guards below would block forever if the lock did not know its own writer.
    EXPECT_TRUE(lock.LockWrite());
    { const ReadGuard read(lock); }
    { const WriteGuard write(lock); }
    value = 1;
    lock.UnlockWrite();
  });
  lock.LeaveRead();
  // One reader is still inside, so the writer cannot have written yet, whether or not its thread
  // has started.
  EXPECT_EQ(value, 0);
  lock.LeaveRead();
  writer.join();
  EXPECT_EQ(value, 1);
}

TEST(ReadWriteLockTest, AWriterProceedsWhenTheWaitRunsOut) {
  FakeClock clock;
  ReadWriteLock lock;
  lock.set_wait_limit(120000);
  const ReadGuard stuck_reader(lock);
  const Millis start = Clock::Now();
  std::atomic<bool> done = false;
  std::thread writer([&] {
    // False means that the wait ran out, yet the writer holds the lock and must release it.
    EXPECT_FALSE(lock.LockWrite());
    EXPECT_GE(Clock::Since(start), 120000u);
    lock.UnlockWrite();
    done = true;
  });
  EXPECT_TRUE(clock.AdvanceUntil(5000, [&] { return done.load(); }));
  writer.join();
}

}  // namespace
}  // namespace velmora
