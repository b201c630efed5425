/*
 * Reads and writes one sample that holds every field format under test, so reader and writer are
 * held to the same bytes. Both keep a failure once it has happened, which lets a chain of calls be
 * checked once at its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kSample = {1, 3, 2, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F, 'a', 0, 1, 'b', 1, 0, 'c', 'd', 'e', 0};

bool ReadsSample(ByteReader& in) {
  return in.U8() == 1 && in.U16() == 0x0203 && in.I32() == -2 && in.F32() == 1.0f && in.TerminatedText() == "a" &&
         in.CountedText8() == "b" && in.CountedText16() == "c" && in.FixedText(3) == "de";
}

TEST(ByteReaderTest, ReadsLittleEndianAndFailsOnEveryShortInput) {
  ByteReader in(kSample);
  EXPECT_TRUE(ReadsSample(in) && in.ok() && in.AtEnd());
  // Cuts the sample at every length from 0 to one byte short, so the end falls inside each field
  // in turn.
  for (auto end = kSample.begin(); end != kSample.end(); ++end) {
    const Bytes cut(kSample.begin(), end);
    ByteReader short_input(cut);
    EXPECT_FALSE(ReadsSample(short_input) || short_input.ok()) << cut.size();
  }
}

TEST(ByteReaderTest, StaysFailed) {
  ByteReader in(kSample);
  in.U8();
  // Added to the position 1, this would wrap round to 0 and seem to fit.
  in.Skip(SIZE_MAX);
  EXPECT_EQ(in.U8(), 0);
  EXPECT_TRUE(in.Rest().empty());
  EXPECT_FALSE(in.ok());
}

TEST(ByteWriterTest, WritesLittleEndian) {
  ByteWriter out;
  // The U16 of 0 holds a place at offset 1 that PatchU16 fills in later. The fixed text gives up
  // its last byte to the terminator, so "def" becomes "de".
  out.U8(1).U16(0).I32(-2).F32(1.0f).TerminatedText("a").CountedText8("b").CountedText16("c").FixedText("def", 3);
  out.PatchU16(1, 0x0203);
  EXPECT_EQ(out.Take(), kSample);
}

TEST(ByteWriterTest, RefusesWhatDoesNotFit) {
  std::array<uint8_t, 3> buffer{};
  ByteWriter in_place(buffer);
  // The second U16 needs two bytes and finds one. The U8 would fit, but is refused after that
  // failure, so the last byte stays 0.
  EXPECT_FALSE(in_place.U16(0x0102).U16(0x0304).U8(5).ok());
  EXPECT_THAT(buffer, testing::ElementsAre(2, 1, 0));
  EXPECT_FALSE(ByteWriter().CountedText8(std::string(256, 'x')).ok());
}

}  // namespace
}  // namespace velmora
