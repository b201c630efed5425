/*
 * Checks three packed containers of small numbers. PackedChunk finds the width that its values
 * need through Store, PackedVector keeps the width given by SetWidth, and VarWidthList gives each
 * entry its own width. Values are packed without gaps, highest bit first. A PackedChunk that
 * refuses an archive or a growth keeps its old values.
 */
#include "records/packed_chunk.h"

#include <gtest/gtest.h>

#include <limits>

#include "record_testing.h"
#include "records/packed_vector.h"
#include "records/var_width_list.h"

namespace velmora {
namespace {

constexpr int32_t kSmallest = std::numeric_limits<int32_t>::min();

PackedChunk ChunkOf(const std::vector<int32_t>& values) {
  PackedChunk chunk;
  for (const int32_t value : values) EXPECT_TRUE(chunk.Store(chunk.Count(), value));
  return chunk;
}

std::vector<int32_t> ValuesOf(const PackedChunk& chunk) {
  std::vector<int32_t> values;
  for (uint32_t i = 0; i < chunk.Count(); ++i) values.push_back(chunk.GetSigned(i));
  return values;
}

TEST(PackedChunkTest, ReadsAndWritesItsArchive) {
  // The low digit of the first byte is the size of the count in bytes, 1, 2 or 4; 0x40 marks
  // signed values, and 0x80 marks zeros, which need neither width nor data. 31 and -1 take six
  // bits, 011111 111111, which gives 7F F0.
  const std::pair<std::vector<int32_t>, const char*> cases[] = {
      {{}, "81 00"},
      {std::vector<int32_t>(300), "82 2C 01"},
      {std::vector<int32_t>(65536), "84 00 00 01 00"},
      {{1, 0, 0, 0, 0, 0, 0, 1, 1}, "01 01 09 81 80"},
      {{31, -1}, "41 06 02 7F F0"},  // A first negative value costs a sign bit.
      {{-3, -4}, "41 04 02 DC"},     // Three bits would do, but the most negative value is never held.
      {{kSmallest}, "41 20 01 80 00 00 00"},
  };
  for (const auto& [values, archive] : cases) {
    EXPECT_EQ(ArchiveOf(ChunkOf(values)), FromHex(archive));
    PackedChunk chunk;
    EXPECT_TRUE(ReadInto(chunk, FromHex(archive))) << archive;
    EXPECT_EQ(ValuesOf(chunk), values);
  }
}

TEST(PackedChunkTest, TheCountTakesASecondByteFrom256Values) {
  PackedChunk chunk = ChunkOf(std::vector<int32_t>(255, 1));
  EXPECT_EQ(chunk.ByteSize(), 3u + 1 + 32);
  ASSERT_TRUE(chunk.Set(255, 1));
  EXPECT_EQ(chunk.ByteSize(), 3u + 2 + 32);
  EXPECT_EQ(ToBytes(std::span<const uint8_t>(ArchiveOf(chunk)).first(5)), FromHex("02 01 00 01 FF"));
}

TEST(PackedChunkTest, RefusesMalformedArchives) {
  // Among them are a count of three bytes, a width of 0 or 33, and data that is cut off.
  // 0x08000000 values of 32 bits make 2^32 bits, which would look like none in 32-bit arithmetic.
  for (const char* archive :
       {"", "83 00 00 00", "82 01", "03 01 01 00 00 00", "01 00 01 00", "01 01 00", "01 08 02 FF",
        "01 21 01 00 00 00 00 00", "04 20 00 00 00 08", "04 20 FF FF FF 00", "84 FF FF FF FF", "84 01 00 00 01"}) {
    PackedChunk chunk = ChunkOf({7});
    const Bytes bytes = FromHex(archive);
    ByteReader in(bytes);
    EXPECT_FALSE(chunk.Read(in)) << archive;
    EXPECT_EQ(ValuesOf(chunk), std::vector<int32_t>{7});
  }
}

TEST(PackedChunkTest, WritesOnlyWhatReadsBack) {
  PackedChunk chunk;
  ASSERT_TRUE(chunk.SetWidth(5, false));
  EXPECT_EQ(ArchiveOf(chunk), FromHex("81 00"));

  chunk.Free();
  ASSERT_TRUE(chunk.Resize(kMaxArchivedCount + 1));
  ByteWriter out;
  EXPECT_FALSE(chunk.Write(out));
}

TEST(PackedChunkTest, NeverFitsTheLargestUnsignedValue) {
  PackedChunk chunk;
  ASSERT_TRUE(chunk.SetWidth(32, false));
  EXPECT_TRUE(chunk.Fits(0xFFFFFFFE));
  EXPECT_FALSE(chunk.Fits(0xFFFFFFFF));
}

TEST(PackedChunkTest, GrowsWithZerosWhateverThePaddingHeld) {
  PackedChunk chunk;
  ASSERT_TRUE(ReadInto(chunk, FromHex("01 03 01 FF")));
  // The five padding bits behind the 7 are ones, and values 1 and 2 would show them if growth did
  // not clear them.
  ASSERT_TRUE(chunk.Set(3, 5));
  EXPECT_EQ(ValuesOf(chunk), (std::vector<int32_t>{7, 0, 0, 5}));
  EXPECT_EQ(chunk.GetUnsigned(4), 0u);
}

TEST(PackedChunkTest, AFailedGrowthWritesNothing) {
  PackedChunk chunk = ChunkOf({kSmallest});
  EXPECT_FALSE(chunk.Set(0x7000'0000, 1));
  EXPECT_FALSE(chunk.Set(0xFFFF'FFFF, 1));
  EXPECT_EQ(ValuesOf(chunk), std::vector<int32_t>{kSmallest});
}

TEST(PackedChunkTest, BehavesLikeAVector) {
  std::mt19937 random(3);
  PackedChunk chunk;
  std::vector<int32_t> model;
  for (int step = 0; step < 1500; ++step) {
    const auto index = static_cast<uint32_t>(random() % (model.size() + 1));
    if (step % 5 == 0) {
      ASSERT_TRUE(chunk.Insert(index));
      model.insert(model.begin() + index, 0);
    } else if (step % 7 == 0 && index < model.size()) {
      ASSERT_TRUE(chunk.Remove(index));
      model.erase(model.begin() + index);
    } else {
      model.resize(std::max<size_t>(model.size(), index + 3));
      // The divisor shrinks from 2^30 to 2 over the run, so the values need more and more bits.
      // Storing at index + 2 may skip up to two places, which have to read as zero.
      model[index + 2] = AnyNumber(random) / (1 << (30 - step / 50));
      ASSERT_TRUE(chunk.Store(index + 2, model[index + 2], step % 2 == 0 ? Reserve::kBulk : Reserve::kNormal));
    }
    if (step % 100 == 0) chunk.Compact();
    ASSERT_EQ(ValuesOf(chunk), model) << step;
  }
}

TEST(PackedVectorTest, ReadsAndWritesItsArchive) {
  PackedVector vector;
  // SetWidth has not been called, so the width is 0: the 9 is lost, and the archive has the count
  // alone.
  ASSERT_TRUE(vector.Set(1, 9));
  EXPECT_EQ(ArchiveOf(vector), FromHex("00 02 00"));
  // Widening keeps the sign: -2 is 110 in three bits and 1110 in four, which Get shows as 14.
  ASSERT_TRUE(vector.SetWidth(3, true) && vector.Set(2, static_cast<uint32_t>(-2)) && vector.SetWidth(4, true));
  EXPECT_EQ(ArchiveOf(vector), FromHex("84 03 00 00 E0"));

  PackedVector copy;
  ASSERT_TRUE(ReadInto(copy, FromHex("84 03 00 00 E0")));
  EXPECT_EQ(copy.GetSigned(2), -2);
  EXPECT_EQ(copy.Get(2), 14u);
  EXPECT_FALSE(ReadInto(copy, FromHex("84 03 00 00")));
  EXPECT_FALSE(ReadInto(copy, FromHex("21 01 00 00 00 00 00 00")));
}

TEST(PackedVectorTest, RefusesWhatSixteenBitsCannotCount) {
  PackedVector vector;
  EXPECT_FALSE(vector.Set(65535, 0));
  EXPECT_TRUE(vector.Set(65534, 0));
  // 65535 values of nine bits take 73,727 bytes, more than sixteen bits can count; at eight bits
  // they take 65,535.
  EXPECT_FALSE(vector.SetWidth(9, false));
  EXPECT_TRUE(vector.SetWidth(8, false));
}

TEST(VarWidthListTest, PacksEachEntryAtItsOwnWidth) {
  VarWidthList list;
  ASSERT_TRUE(list.Append(0, 5) && list.Append(2, 1));
  // A count, then for each entry a presence bit, half the width in four bits, and the value: 5 has
  // 0010 for four bits. Entry 1 was skipped and is a single 0.
  EXPECT_EQ(ToBytes(list.bytes()), FromBits("00000011  1 0010 0101  0  1 0001 01"));
  EXPECT_EQ(list.Get(1), std::nullopt);
  ASSERT_TRUE(list.Set(0, 1) && list.Set(1, 16));
  EXPECT_EQ(ToBytes(list.bytes()), FromBits("00000011  1 0010 0001  1 0011 010000  1 0001 01"));
  EXPECT_EQ(list.Get(1), 16u);
}

TEST(VarWidthListTest, RefusesWhatWouldNotReadBack) {
  VarWidthList list;
  // Half the width has four bits, so 30 bits is the widest value; the count has eight, so index
  // 254 is the last.
  EXPECT_FALSE(list.Append(0, 1 << 30));
  EXPECT_FALSE(list.Append(255, 1));
  ASSERT_TRUE(list.Append(254, (1 << 30) - 1));
  EXPECT_FALSE(list.Set(254, 1 << 30));
  EXPECT_EQ(list.Get(254), (1u << 30) - 1);
}

}  // namespace
}  // namespace velmora
