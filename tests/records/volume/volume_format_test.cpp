/*
 * Fixes the bytes of a volume's data, index and cache files and checks what is believed when they
 * are read again. Most tests close or kill the volume, look at or change bytes directly, and then
 * use the volume once more. It opens its files on first use, so bytes have to be changed after
 * Reopen and before the next call. A kill leaves the files as they were, without the work of an
 * orderly close.
 */
#include "../record_testing.h"
#include "foundation/text.h"
#include "records/volume/crc16.h"
#include "support/temp_folder.h"
#include "volume_testing.h"

namespace velmora {
namespace {

using VolumeFormatTest = VolumeTest;

TEST(Crc16Test, GivesTheStandardCheckValues) {
  // 0x31C3 is the check value of the variant that starts from 0; a start of 0xFFFF would give
  // 0x29B1.
  EXPECT_EQ(Crc16Ccitt().Update(AsBytes("123456789")), 0x31C3);
  EXPECT_EQ(Crc16Ccitt().Update(AsBytes("abc")), 0x9DD6);
  EXPECT_EQ(Crc16Arc().Update(AsBytes("123456789")), 0xBB3D);
  EXPECT_EQ(Crc16Arc().Update(AsBytes("abc")), 0x9738);
}

TEST(VolumeOnDiskTest, WritesItsThreeFiles) {
  const TempFolder folder;
  {
    // The inner scope destroys the volume, and so closes its files, before they are read.
    EDBVolume volume(/*read_only=*/false);
    ASSERT_TRUE(volume.SetName(folder.PathOf("v"), nullptr));
    EDBBlockHeader block = Block(1, 100, 200);
    block.dwNItems = 3;
    block.data = {'a', 'b', 'c'};
    ASSERT_EQ(volume.AddBlock(block), 20u);
  }
  Bytes data = FromHex(
      "CD 01 00 00  00 00 00 00  39 00 00 00  00 00 10 00  01 00 00 00 "
      "CD 00 0B 13  1D 00 00 00  00 00 00 00  00 00 00 00  01 00 00 00  64 00 00 00  C8 00 00 00  03 00 00 00  D6 9D "
      "61 62 63");
  // 57 bytes are in use: 20 of file header, 34 of block header and 3 of data. The rest of the file
  // is zero.
  data.resize(1'048'576);
  EXPECT_TRUE(folder.ReadBytes("v.EDB") == data);

  Bytes index = FromHex(
      "CD 01 00 00  00 00 00 00  2C 00 00 00  00 40 00 00  02 00 00 00 "
      "00 00 00 00  00 00 00 00  00 00 00 00 "
      "14 00 00 00  14 00 00 00  C8 00 00 00");
  index.resize(16'384);
  EXPECT_EQ(folder.ReadBytes("v.EIX"), index);
  EXPECT_EQ(folder.ReadBytes("v.EBC"), FromHex("00 00 00 00  02 00 00 00  00 00 00 00  00 00 00 00  00 01"));
}

TEST_F(VolumeFormatTest, SavesEveryTenthBlockAsASample) {
  // Blocks 10 and 20 start at 10000 and 20000 and lie at 920 and 1920; five more follow.
  const Bytes expected = FromHex(
      "00 00 00 00  02 00 00 00  01 00 00 00  02 00 00 00  00 05 "
      "01 00 00 00  02 00  10 27 00 00  98 03 00 00  20 4E 00 00  80 07 00 00");
  AddChain(1, 25);
  Reopen();
  EXPECT_EQ(ReadFileBytes(kCachePath), expected);

  // With the file gone, Verify has to collect the samples from the chain itself and arrive at the
  // same bytes.
  ASSERT_TRUE(Files().Remove(kCachePath));
  EXPECT_TRUE(volume->Verify(200));
  Reopen();
  EXPECT_EQ(ReadFileBytes(kCachePath), expected);
}

TEST_F(VolumeFormatTest, SavesTheFreeListInABlockOfKeyZero) {
  Add(Block(1, 10, 20, 40));
  Add(Block(2, 10, 20));
  ASSERT_TRUE(volume->DeleteKey(1));
  Reopen();
  EXPECT_EQ(Peek(kDataPath, 20, 2), FromHex("CD FF"));
  EXPECT_EQ(Peek(kIndexPath, 20, 12), FromHex("A0 00 00 00  A0 00 00 00  00 00 00 00"));
  // The saved list takes 34 + 16 = 50 bytes, too many for the 40 that are free, so it goes to the
  // end at 160.
  EXPECT_EQ(Peek(kDataPath, 160, 50),
            FromHex("CD 00 AF 31  2A 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00 "
                    "01 00 00 00  D0 D6  14 00 00 00  28 00 00 00  00 00 00 00  00 00 00 00"));
  EXPECT_EQ(volume->GetFreeExtents(), (Extents{{20, 40}}));
}

TEST_F(VolumeFormatTest, AWriterClearsTheCleanBitsThatAReaderLeaves) {
  AddChain(1, 1);
  Reopen();
  EXPECT_TRUE(volume->HasData(1));
  // A close sets this byte and reading leaves it alone. The first write must clear it in both
  // files, or a later kill would look like an orderly close.
  EXPECT_EQ(Peek(kDataPath, 1, 1), Bytes{1});
  AddChain(2, 1);
  EXPECT_EQ(Peek(kDataPath, 1, 1), Bytes{0});
  EXPECT_EQ(Peek(kIndexPath, 1, 1), Bytes{0});
}

TEST_F(VolumeFormatTest, AReadOnlyVolumeCreatesAndChangesNothing) {
  Reopen(/*read_only=*/true);
  // Without files there is nothing to open, and a read-only volume must not create them.
  EXPECT_FALSE(volume->Prepare());
  EXPECT_FALSE(Files().Exists(kDataPath));

  Reopen();
  AddChain(1, 2);
  Kill();
  Reopen(/*read_only=*/true);
  EXPECT_TRUE(volume->Prepare());
  EXPECT_EQ(volume->AddBlock(Block(1, 5000, 6000)), 0u);
  EXPECT_FALSE(volume->AddOldestBlock(Block(1, 5, 6)));
  EXPECT_FALSE(volume->DeleteKey(1));
  EXPECT_EQ(Starts(1), (Times{1000, 2000}));
}

TEST_F(VolumeFormatTest, RecoversItsSizesAfterAKill) {
  AddChain(1, 2);
  AddChain(7, 2);
  Kill();
  EXPECT_EQ(volume->GetKeyCount(), 8u);
  // Four blocks of 100 bytes after the 20 of the header put the true end at 420. Key 7 makes eight
  // keys because key 0 counts.
  EXPECT_EQ(Add(Block(2, 10, 20)), 420u);
  EXPECT_EQ(Starts(7), (Times{1000, 2000}));
}

TEST_F(VolumeFormatTest, NeverTrustsAFreeListThatWasNotSaved) {
  AddChain(1, 3);
  AddChain(2, 1);
  ASSERT_TRUE(volume->DeleteKey(1));
  Reopen();
  AddChain(3, 2);  // Into the space that the saved list calls free.
  // The list on disk still calls the space of key 3 free. Using it after the kill would let new
  // blocks overwrite that key, so the list has to be dropped.
  ASSERT_TRUE(volume->CloseFiles(/*save_free_list=*/false));
  Kill();
  EXPECT_EQ(volume->GetFreeExtents(), Extents{});
  EXPECT_TRUE(volume->VerifyKeyLocked(3));
}

TEST_F(VolumeFormatTest, BoundsWhatTheFilesClaim) {
  AddChain(1, 12);
  AddChain(2, 1);
  ASSERT_TRUE(volume->DeleteKey(2));
  Reopen();
  const Bytes huge = {0xF0, 0xFF, 0xFF, 0xFF};
  // The first field of the index entry for key 0 is the address of the saved free list.
  Forge(ByteReader(Peek(kIndexPath, 20, 4)).U32(), &EDBBlockHeader::dwNItems, 1 << 30);
  Poke(kIndexPath, 16, huge);
  Poke(kCachePath, 4, huge);
  ASSERT_TRUE(volume->Prepare());
  EXPECT_FALSE(Files().Exists(kCachePath));
  // Keys 0 and 1 are left, since key 2 has no blocks.
  EXPECT_EQ(volume->GetKeyCount(), 2u);
  EXPECT_EQ(volume->GetFreeExtents(), Extents{});

  Reopen();
  Poke(kDataPath, 8, huge);
  // The claimed size is ignored: twelve blocks of 100 after the first 20 bytes end at 1220.
  EXPECT_EQ(Add(Block(2, 10, 20)), 1220u);
  EXPECT_EQ(Starts(1).size(), 12u);
}

TEST_F(VolumeFormatTest, RefusesWhatTheFormatCannotHold) {
  EXPECT_EQ(volume->AddBlock(Block(0, 10, 20)), 0u);
  EXPECT_EQ(volume->AddBlock(Block(UINT32_MAX, 10, 20)), 0u);
  EDBBlockHeader oversized = Block(1, 10, 20);
  oversized.dwSize = 100;
  oversized.data.clear();
  EXPECT_EQ(volume->AddBlock(oversized), 0u);
  oversized.data.resize(EDBBlockHeader::kMaxDataLength + 1);
  EXPECT_EQ(volume->AddBlock(std::move(oversized)), 0u);

  Reopen();
  // The file ends 1,048,576 bytes short of 4 GiB, so a block of 1,100,000 would run past the last
  // 32-bit address. The header is given the same size to match the file.
  ASSERT_TRUE(File::Open(kDataPath, OpenMode::kUpdate).Resize(0xFFF00000));
  Poke(kDataPath, 8, {0x00, 0x00, 0xF0, 0xFF});
  EXPECT_EQ(volume->AddBlock(Block(1, 10, 20, 1'100'000)), 0u);
  EXPECT_FALSE(volume->HasData(1));
}

TEST_F(VolumeFormatTest, AppendsItsStatusWithinTheBuffer) {
  AddChain(1, 11);
  ASSERT_TRUE(volume->DeleteNewest(1));
  char text[128] = "> ";
  EXPECT_TRUE(volume->FormatStatus(text, sizeof(text)));
  EXPECT_STREQ(text, ">                    v W    1 0      1(e= 0,c=     1)      0      1      100 0       1120 \n");
  char small[6] = "> ";
  EXPECT_FALSE(volume->FormatStatus(small, sizeof(small)));
  // The text is cut to five characters, which leaves the sixth byte for the terminator.
  EXPECT_STREQ(small, ">    ");
}

}  // namespace
}  // namespace velmora
