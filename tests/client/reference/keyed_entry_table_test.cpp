#include "client/reference/keyed_entry_table.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace velmora {
namespace {

class KeyedEntryTableTest : public testing::Test {
 protected:
  KeyedEntryTableTest() {
    folder.Write("Entries.txt",
                 "; X = y;\nNYSE:ABC = old;\n NYSE:ABC = abc1, ABC2; note \r\n[a:Group]=G1;\nNoRest=A\n=A;\n");
  }

  TempFolder folder;
  KeyedEntryTable table{true, folder.path()};
};

TEST_F(KeyedEntryTableTest, StoresAnEntryUnderItsKeyAndItsSymbol) {
  ASSERT_TRUE(table.Load("Entries.txt", true));
  for (const char* key : {"NYSE:ABC", "ABC"}) {
    const KeyedEntry entry = table.Find(key).value();
    EXPECT_EQ(entry.name, key);
    EXPECT_EQ(entry.alternatives, "ABC1 | ABC2");
    EXPECT_EQ(entry.first, "ABC1");
    EXPECT_EQ(entry.rest, "note");
    EXPECT_EQ(entry.display, "NYSE:ABC");
  }

  const KeyedEntry group = table.Find("[a:Group]").value();
  EXPECT_FALSE(group.named);
  EXPECT_EQ(group.display, "[A:GROUP]");
  for (const char* key : {"; X", "NoRest", ""}) EXPECT_FALSE(table.Find(key)) << key;
}

TEST_F(KeyedEntryTableTest, ItemsAccumulateUnlessReset) {
  ASSERT_TRUE(table.Load("Entries.txt", false));
  EXPECT_EQ(table.Find("[a:Group]").value().alternatives, "OLD | ABC1 | ABC2 | G1");
}

TEST_F(KeyedEntryTableTest, LoadsNothingWhenDisabledOrWithoutTheFile) {
  EXPECT_FALSE(KeyedEntryTable(false, folder.path()).Load("Entries.txt", true));
  EXPECT_FALSE(table.Load("Missing.txt", true));
}

}  // namespace
}  // namespace velmora
