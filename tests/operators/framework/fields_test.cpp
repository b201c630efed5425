/*
 * Checks how record fields grow, clear, shift, copy and convert their values, and how a request in
 * flight gathers the spans wanted meanwhile. The field tests share one field set whose first field
 * holds known digits. They change it through the set, the typed field or the untyped one, then
 * compare a picture of ten records, in which a dot is an absent value.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "operators/framework/fields/op_field_set.h"
#include "operators/framework/pending_request.h"
#include "support/scarce_memory.h"

namespace velmora {
namespace {

class FieldsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fields.Add(close, "Close"));
    // Each value is its record number plus 5, so records -3 to 2 hold 2 to 7 and a digit that has
    // moved shows where it came from.
    for (const RecordIndex i : RecordRange{-3, 2}) close.Store(i, 5 + i);
  }

  // Records -5 to 4 of a field, one digit each.
  std::string Picture(FieldIndex field = 0) const {
    std::string picture;
    for (const RecordIndex i : RecordRange{-5, 4}) {
      const auto value = fields.At(field)->GetDWord(i);
      picture += value ? std::to_string(*value) : ".";
    }
    return picture;
  }

  OpFieldSet fields;
  Field<int32_t> close;
};

TEST_F(FieldsTest, GrowsAtBothEndsAndKnowsWhatIsAbsent) {
  fields.Resize({-5, 4});
  EXPECT_EQ(Picture(), "..234567..");
  EXPECT_EQ(fields.GetByteSize(), 10 * sizeof(int32_t));
  EXPECT_FALSE(close.At(std::numeric_limits<int32_t>::min()));
  EXPECT_FALSE(close.At(std::numeric_limits<int32_t>::max()));
}

TEST_F(FieldsTest, ClearsOnlyWhatTheRangeOverlaps) {
  // The range {2, 0} is empty because it ends before it begins. Below, -1 and 1 are no fields of
  // this set, so those calls change nothing either.
  for (const RecordRange outside : {RecordRange{5, 9}, {-9, -5}, {2, 0}}) fields.ClearRange(0, outside);
  fields.ClearRange(-1, {-3, 2});
  fields.ClearRange(1, {-3, 2});
  EXPECT_EQ(Picture(), "..234567..");
  fields.ClearRange(0, {-2, 1});
  EXPECT_EQ(Picture(), "..2....7..");
  fields.ClearRange({std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()});
  EXPECT_EQ(Picture(), "..........");
}

TEST_F(FieldsTest, InsertsAndRemovesAwayFromRecordZero) {
  close.Clear(1);
  OpField& field = *fields.At(0);
  // An insertion pushes records outward: from 1 upward for InsertAt(1), from -1 downward for
  // InsertAt(-1). The new record reads 1. The hole cleared at 1 moves to 2 with its neighbours.
  field.InsertAt(1);
  field.InsertAt(-1);
  EXPECT_EQ(Picture(), ".234151.7.");
  field.RemoveAt(0);
  field.RemoveAt(-2);
  field.RemoveAt(9);
  EXPECT_EQ(Picture(), "..2311.7..");
  field.InsertAt(4);
  EXPECT_EQ(Picture(), "..2311.7.1");
}

TEST_F(FieldsTest, CopiesWrittenValuesButNotCopies) {
  OpField& copy = *fields.At(fields.Add("Copy", FieldType::kByte, 0).value());
  OpField& second = *fields.At(fields.Add("Second", FieldType::kByte, 0).value());
  copy.CopyRange(*fields.At(0), {-1, 4});
  // Values that CopyRange has put into a field do not count as written there, so a copy of the
  // copy stays empty.
  second.CopyRange(copy, {-1, 4});
  EXPECT_EQ(Picture(1), "....4567..");
  EXPECT_EQ(Picture(2), "..........");
}

TEST_F(FieldsTest, ConvertsBetweenIntegersAndDoubles) {
  const struct {
    // Halves round away from zero and integers read back unsigned: -2.5 becomes -3, read as
    // 4294967293. A byte keeps the low eight bits, so 257 reads as 1. A double field rounds only
    // when read as an integer.
    FieldType type;
    double stored;
    uint32_t as_dword;
    double as_double;
  } kCases[] = {
      {FieldType::kDWord, 2.5, 3, 3},      {FieldType::kDWord, -2.5, 0xFFFF'FFFD, 4294967293.0},
      {FieldType::kByte, 257, 1, 1},       {FieldType::kWord, -1, 0xFFFF, 65535},
      {FieldType::kDouble, 0.49, 0, 0.49}, {FieldType::kDouble, -0.5, 0xFFFF'FFFF, -0.5},
  };
  for (const auto& c : kCases) {
    OpField& field = *fields.At(fields.Add("Value", c.type, 0).value());
    ASSERT_TRUE(field.SetValueAt(-100, c.stored));
    EXPECT_EQ(field.GetDWord(-100), c.as_dword) << c.stored;
    EXPECT_EQ(field.GetDouble(-100), c.as_double) << c.stored;
  }
}

TEST_F(FieldsTest, FindsFieldsByExactNameAndType) {
  ASSERT_TRUE(fields.Add("Close", FieldType::kDouble, 0));
  // The refused type takes no index, so index 2 has no name below, and "Close" still finds the
  // first of its two fields.
  EXPECT_FALSE(fields.Add("Odd", static_cast<FieldType>(6), 0));
  EXPECT_EQ(fields.FindIndex("Close"), 0);
  EXPECT_EQ(fields.FindIndex("close"), kNoField);
  EXPECT_FALSE(fields.GetName(2));

  Field<std::string*> texts;
  Field<std::string*> found;
  std::string text;
  ASSERT_TRUE(fields.Add(texts, "Text"));
  texts.Store(-1, &text);
  EXPECT_FALSE(fields.Find(found, "Close"));
  ASSERT_TRUE(fields.Find(found, "Text"));
  EXPECT_EQ(found.At(-1), &text);
}

TEST_F(FieldsTest, LackOfMemoryChangesNothing) {
  const ScarceMemory scarce;
  // Record 1000 lies far outside what is stored, so the field has to grow first.
  EXPECT_FALSE(close.Store(1000, 1));
  EXPECT_FALSE(fields.Add("Close", FieldType::kDouble, 0));
  EXPECT_EQ(fields.size(), 1);
  EXPECT_EQ(Picture(), "..234567..");
}

TEST(PendingRequestTest, FoldsWhatIsWantedWhileARequestIsOut) {
  const auto span = [](uint32_t from, uint32_t to) { return TimeSpan{ETime(from), ETime(to)}; };
  PendingRequest request;
  EXPECT_FALSE(request.Defer(span(1, 2)));
  request.Begin(span(50, 60));
  EXPECT_TRUE(request.Defer(span(40, 45)));
  EXPECT_TRUE(request.Defer(span(42, 0x8000'0000)));
  // Finish returns only the deferred spans, joined, as 50 to 60 has been answered. The end
  // 0x80000000 must compare as unsigned to be the later one.
  EXPECT_EQ(request.Finish(), span(40, 0x8000'0000));
  EXPECT_FALSE(request.Abandon());

  request.Begin(span(50, 60));
  EXPECT_TRUE(request.Defer(span(40, 45)));
  // Abandon adds the unanswered span itself: 40 to 45 and 50 to 60 fold into 40 to 60, gap
  // included.
  EXPECT_EQ(request.Abandon(), span(40, 60));
  EXPECT_FALSE(request.pending());
}

}  // namespace
}  // namespace velmora
