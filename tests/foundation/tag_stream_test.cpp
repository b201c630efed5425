/*
 * Checks a binary stream of nested blocks, in which values in a tagged block carry their type and
 * count and those in an untagged block are bare. The writing test compares exact bytes, and the
 * reading tests go through memory or handmade files. Reading converts between number types and
 * fills missing values, here with 99. Throughout, an inner block must stay within its parent, both
 * when lengths are written and when they are read.
 */
#include "foundation/tag_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/faulty_files.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;

class TagStreamTest : public testing::Test {
 protected:
  template <typename T>
  bool Write(const std::vector<T>& values) {
    return stream.Write(values.data(), static_cast<uint32_t>(values.size()));
  }
  // Missing values read as 99.
  template <typename T>
  std::vector<T> Read(uint32_t count) {
    std::vector<T> values(count);
    stream.Read(values.data(), count, 99);
    return values;
  }
  bool OpenOn(const Bytes& file) { return stream.OpenFile(folder.Write("S", file), false); }

  TempFolder folder;
  FaultyFiles files;
  TagStream stream;
};

TEST_F(TagStreamTest, WritesNestedBlocksWithTheirLengths) {
  ASSERT_TRUE(stream.OpenFile(folder.PathOf("S"), true));
  // The expected size of 300 does not fit in one byte, so the block gets a two-byte length.
  const uint32_t outer = stream.BeginBlock(true, 300);
  ASSERT_TRUE(Write<int16_t>({5}) && Write<int16_t>({1, 2, -1}) && stream.WriteText("a"));
  ASSERT_TRUE(stream.BeginBlock(false, 0) && Write<float>({1.0f}));
  // Ending the outer block also ends the inner one still open. The length of 24 is 3 + 8 + 7 + 6
  // bytes, with headers included.
  ASSERT_TRUE(stream.EndBlock(outer));
  const Bytes expected = {1,    0,                                   // version
                          0xB0, 24, 0,                               // tagged block
                          0x01, 5,  0,                               // one i16
                          0x09, 3,  1, 0,    2,    0,   0xFF, 0xFF,  // three
                          0x01, 2,  0, 0x08, 2,    'a', 0,           // text
                          0x88, 4,  0, 0,    0x80, 0x3F};            // untagged block
  EXPECT_EQ(folder.ReadBytes("S"), expected);
}

TEST_F(TagStreamTest, ATaggedBlockConvertsSkipsAndFills) {
  ASSERT_TRUE(stream.OpenMemory(true) && stream.BeginBlock(true, 200));
  ASSERT_TRUE(Write<int32_t>({-1, 2}) && Write<double>({-2.9, 7, 8}) && Write<uint8_t>({200}) &&
              stream.WriteText("text"));
  ASSERT_TRUE(stream.BeginBlock() && Write<int16_t>({3, 4}) && stream.EndBlock() && Write<int8_t>({-5}));

  ASSERT_TRUE(stream.OpenMemory(false) && stream.BeginBlock());
  EXPECT_FALSE(Write<int8_t>({1}));
  EXPECT_EQ(stream.BeginBlock(), 0u) << "values come next";
  // The refused BeginBlock has consumed nothing, so the values are still there.
  EXPECT_THAT(Read<int16_t>(4), ElementsAre(-1, 2, 99, 99));
  // -2.9 is cut towards zero. The unread 7 and 8 of the same group are skipped, so the next read
  // starts at the 200.
  EXPECT_THAT(Read<int32_t>(1), ElementsAre(-2));
  EXPECT_THAT(Read<uint32_t>(1), ElementsAre(200));
  EXPECT_EQ(stream.ReadText(), "text");
  EXPECT_THAT(Read<int32_t>(1), ElementsAre(99)) << "a block comes next";
  ASSERT_EQ(stream.BeginBlock(), 2u);
  EXPECT_THAT(Read<int16_t>(1), ElementsAre(3));
  // Ending the block skips its unread 4.
  stream.EndBlock();
  EXPECT_THAT(Read<double>(1), ElementsAre(-5));
  EXPECT_THAT(Read<double>(1), ElementsAre(99));
}

TEST_F(TagStreamTest, RefusesContentThatWouldOutgrowAnyOpenBlock) {
  ASSERT_TRUE(stream.OpenMemory(true) && stream.BeginBlock(false, 200) && stream.BeginBlock(false, 1000));
  // The outer block has a one-byte length and so holds 255 bytes, 3 of which are the inner header.
  // That leaves 252, although the inner block alone could take more.
  EXPECT_FALSE(Write(Bytes(253)));
  EXPECT_TRUE(Write(Bytes(252)));
  EXPECT_EQ(stream.BeginBlock(), 0u);
  ASSERT_TRUE(stream.OpenMemory(false));
  EXPECT_EQ(stream.ReadHeader().count, 255u);
}

TEST_F(TagStreamTest, NeverReadsPastABlock) {
  // The outer block has 3 bytes, but the inner header takes 2 and claims 2 more.
  ASSERT_TRUE(OpenOn({1, 0, 0x88, 3, 0x88, 2, 7, 8}) && stream.BeginBlock());
  EXPECT_EQ(stream.BeginBlock(), 0u) << "longer than its parent";

  // The count claims 0xFFFFFFFF values. After the 5-byte header the block has 5 bytes left, enough
  // for one int32_t.
  ASSERT_TRUE(OpenOn({1, 0, 0xA8, 10, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0, 1, 2, 3, 4}) && stream.BeginBlock());
  EXPECT_THAT(Read<int32_t>(2), ElementsAre(6, 99));

  // The block ends after the 'a', so the huge text length must not reach the 'b'.
  ASSERT_TRUE(OpenOn({1, 0, 0x88, 3, 0xFF, 0xFF, 'a', 'b'}) && stream.BeginBlock());
  EXPECT_EQ(stream.ReadText(), "a");

  // 2^29 * 8 is 2^32, which wraps to 0 in 32 bits and would pass as an empty block.
  ASSERT_TRUE(OpenOn({1, 0, 0x9C, 0, 0, 0, 0x20}));
  EXPECT_EQ(stream.BeginBlock(), 0u) << "2^29 doubles";
  EXPECT_FALSE(OpenOn({1}));
}

TEST_F(TagStreamTest, TheSelfTestNeedsAWorkingFile) {
  EXPECT_TRUE(TagStream::SelfTest(folder.PathOf("S")));
  files.Fail(FaultyFiles::Operation::kWrite);
  EXPECT_FALSE(TagStream::SelfTest(folder.PathOf("S")));
}

}  // namespace
}  // namespace velmora
