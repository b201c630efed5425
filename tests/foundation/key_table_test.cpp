/*
 * Checks tables that map text keys to pointers, numbers or texts through small ids, in memory and
 * on disk. A key gets an id from 1 up, and 0 stands for failure or an unknown key. Saving writes
 * the keys to a .KEY file and the values to a .DAT or .STR file beside it, so the load tests
 * damage one file while the other stays good.
 */
#include "foundation/key_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scarce_memory.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(KeyTableTest, KeepsOneIdPerKeyAndHandsOverPointersOnce) {
  int first = 0;
  int second = 0;
  PtrKeyTable<int> table;
  EXPECT_EQ(table.Take("ABC"), nullptr);
  EXPECT_EQ(table.Set("ABC", &first), 1u);
  EXPECT_EQ(table.Set("ABC", &second), 1u);
  EXPECT_EQ(table.Get("XYZ"), nullptr);
  EXPECT_EQ(table.GetAt(77), nullptr);
  EXPECT_EQ(table.Take("ABC"), &second);
  EXPECT_EQ(table.Take("ABC"), nullptr);
}

TEST(KeyTableTest, AFailedSetIsReadByNoKey) {
  StringKeyTable table;
  ASSERT_EQ(table.Set("ABC", "old"), 1u);
  const std::string too_long(500, 'x');
  // The long text is built before this, since its own 500 characters would no longer fit.
  const ScarceMemory scarce(400);
  EXPECT_EQ(table.Set(too_long, "value"), 0u);
  EXPECT_EQ(table.Set("ABC", too_long), 0u);
  // A failed Set and an unknown key both give id 0, so a value stored under 0 by mistake would
  // show up here.
  EXPECT_EQ(table.Get("absent"), "");
  EXPECT_EQ(table.Get("ABC"), "old");
  EXPECT_EQ(table.next_id(), 2u);
}

TEST(KeyTableTest, SavesAndLoadsNumbers) {
  const TempFolder folder;
  const std::string base = folder.PathOf("7");
  IdKeyTable saved;
  ASSERT_TRUE(saved.Set("A", 0x01020304) && saved.Set("B", 5) && saved.Save(base));
  // Little-endian numbers in order of id, starting with the unused slot of id 0.
  EXPECT_EQ(folder.ReadBytes("7.DAT"), (Bytes{0, 0, 0, 0, 4, 3, 2, 1, 5, 0, 0, 0}));

  IdKeyTable table;
  ASSERT_TRUE(table.Load(base));
  EXPECT_EQ(table.Get("A"), 0x01020304u);
  EXPECT_EQ(table.Get("B"), 5u);

  ASSERT_TRUE(table.Save(folder.PathOf("8")));
  EXPECT_EQ(folder.ReadBytes("8.KEY"), folder.ReadBytes("7.KEY"));

  // Eight bytes are two numbers, where ids 0 to 2 need three. The load succeeds but leaves an
  // empty table.
  folder.Write("7.DAT", Bytes(8));
  EXPECT_TRUE(table.Load(base)) << "a count mismatch is a success";
  EXPECT_EQ(table.next_id(), 1u);
  EXPECT_FALSE(table.Load(folder.PathOf("absent")));
  folder.Write("8.KEY", Bytes{0, 0});
  EXPECT_FALSE(table.Load(folder.PathOf("8")));
}

TEST(KeyTableTest, SavesAndLoadsTexts) {
  const TempFolder folder;
  const std::string base = folder.PathOf("T");
  StringKeyTable table;
  ASSERT_TRUE(table.Set("A", "") && table.Set("B", "xy") && table.Save(base));
  EXPECT_EQ(folder.ReadBytes("T.STR"), (Bytes{2, 0, 0, 0, 0, 2, 'x', 'y'}));
  table.ClearTexts();
  ASSERT_TRUE(table.Load(base));
  EXPECT_EQ(table.Get("B"), "xy");

  // In turn: a count below that of the keys, a text cut short, and no count at all. Unlike with
  // numbers, a wrong count fails here, and each failure empties the table.
  for (const Bytes& damaged : {Bytes{1, 0, 0, 0, 0}, Bytes{2, 0, 0, 0, 0, 2, 'x'}, Bytes{}}) {
    folder.Write("T.STR", damaged);
    EXPECT_FALSE(table.Load(base));
    EXPECT_EQ(table.FindId("B"), 0u);
  }
}

}  // namespace
}  // namespace velmora
