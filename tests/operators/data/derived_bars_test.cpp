/*
 * Tests the bar series that a request such as "ABC - XYZ,5" yields: arithmetic on two operands,
 * groups, plain numbers and DT date windows. Small test operators act as the inputs: the fixture
 * registers them under an OpType, opens "ABC,5" and "XYZ,5" and keeps a reference to the live
 * operator behind both. A test opens an expression with Watch and publishes bars into the sources;
 * the derived operator reads them through its operands, values come back through the record set's
 * getters, and notices arrive at one shared RecordingSink. The sources are changed under the lock,
 * and a source must be held open for as long as its reference is in use.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "operators/data/op_derived_bars.h"
#include "operators/framework/input_series.h"
#include "operators/framework/operator_symbol.h"
#include "support/operator_test.h"

namespace velmora {
namespace {

using testing::DoubleEq;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

// Marks a missing value in both directions: Publish stores nothing for it, and Value returns it
// where a record set yields no number. A real price in these tests must therefore not be -999.
constexpr double kNone = -999;
using Prices = std::array<double, 5>;  // Open, high, low, close and volume.

// Bars on the real time axis, published by the test. Those of "FINE" have four decimals, the others two.
class OpGivenBars final : public OpSeriesBase {
 public:
  using OpSeriesBase::OpSeriesBase;

  bool Init() override { return symbol_.Resolve(); }
  // Two requests for one symbol compare equal, and those for different symbols do not. The tests
  // need this, so that "ABC" inside an expression reaches the same operator that the test
  // publishes into.
  std::weak_ordering Compare(const OpBase& other) const override {
    return symbol_.index() <=> Peer(*this, other).symbol_.index();
  }
  // The names must stay in the order of Prices, since Publish pairs parts_[n] with prices[n].
  bool Start() override {
    size_t part = 0;
    for (const char* name : {"Open", "High", "Low", "Close", "Volume"}) {
      if (!fields().Add(parts_[part++], name)) return false;
    }
    return axis_.Open(request().As(OpType::kSessionInfo));
  }
  bool IsRequestPending() const override { return pending_; }
  OptionalText GetTitle() const override { return symbol_.Title(); }
  OptionalText GetExpr(ExprForm /*form*/) const override { return OptionalText(request().expression()); }
  PriceType GetPriceType(FieldIndex /*field*/) const override {
    return request().expression() == "FINE" ? kPriceType4Decimals : kPriceType2Decimals;
  }
  TimeIndex GetIndex(ETime time) const override { return axis_.FindIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return axis_.ReadTime(i, which); }

  // Writes the same prices to the whole range. The values go in before the notice, so that a
  // reader who looks at the bars on being told of them finds them there. A kNone part is left as
  // it was, which in a new record means missing.
  void Publish(RecordRange range, const Prices& prices) {
    for (const RecordIndex i : range) {
      for (size_t part = 0; part < prices.size(); ++part) {
        if (prices[part] != kNone) parts_[part].Store(i, prices[part]);
      }
    }
    NotifyRangeAdded(range);
  }
  void Finish() {
    // Cleared before the notice, so that a listener that asks IsRequestPending in response gets
    // false.
    pending_ = false;
    NotifyRequestDone();
  }
  // As a series that learns that its newest bars never were.
  void DropAfter(RecordIndex last) { DropRecordsAfter(last); }

 private:
  // Fetches nothing: the request stays pending until the test calls Finish, and the bars come from
  // Publish at the moment that the test picks.
  RangeResult UpdateRange(RecordRange /*range*/) override {
    pending_ = true;
    return RangeResult::kStarted;
  }

  OperatorSymbol symbol_{*this};
  InputSeries axis_{*this};
  std::array<Field<double>, 5> parts_;
  bool pending_ = false;
};

// Ticks numbered from the newest that is held, as a tick series numbers them: an index means a time only once there
// are ticks, and the test may number them anew. Each tick's close is its minute of the day.
class OpGivenTicks final : public OpSeriesBase {
 public:
  using OpSeriesBase::OpSeriesBase;

  bool Start() override { return fields().Add(close_, "Close"); }
  OptionalText GetExpr(ExprForm /*form*/) const override { return OptionalText(request().expression()); }

  // Finds the last tick at or before the time, and says whether it missed the exact time. With
  // ticks at 10:20, 10:30, 10:40 and 10:50, first_ is -3; for 10:35 upper_bound stops at position
  // 2, so the index is -3 + 2 - 1 = -2, inexact. A time before the oldest tick gives the oldest,
  // inexact, which a caller must not take for a tick at or before that time.
  TimeIndex GetIndex(ETime time) const override {
    if (times_.empty()) return {0, true};
    if (time < times_.front()) return {first_, true};
    const auto after = std::ranges::upper_bound(times_, time);
    const RecordIndex index = first_ + static_cast<RecordIndex>(after - times_.begin()) - 1;
    return {index, times_[static_cast<size_t>(index - first_)] != time};
  }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime /*which*/) const override {
    if (i < first_ || i >= first_ + static_cast<RecordIndex>(times_.size())) return std::nullopt;
    return times_[static_cast<size_t>(i - first_)];
  }

  // Holds these ticks, oldest first, the newest at index 0.
  void Number(std::vector<ETime> times) {
    times_ = std::move(times);
    // Four ticks give 1 - 4 = -3, so that they run from -3 to 0.
    first_ = 1 - static_cast<RecordIndex>(times_.size());
    // The old numbering may reach further back than the new one, so what was loaded under it is
    // cleared before the new closes are stored.
    fields().ClearRange(loaded());
    for (const RecordIndex i : RecordRange{first_, 0}) close_.Store(i, GetETime(i, {})->time_of_day() / ETime::kMinute);
    NotifyRangeAdded({first_, 0});
  }

 private:
  RangeResult UpdateRange(RecordRange /*range*/) override { return RangeResult::kStarted; }

  std::vector<ETime> times_;
  RecordIndex first_ = 0;
  Field<double> close_;
};

// Has a single field, 42.0 everywhere, as an indicator has.
class OpLine final : public OpSeriesBase {
 public:
  using OpSeriesBase::OpSeriesBase;

  // Answers for whatever index is asked. The field is never added to fields() and so has no name:
  // a derived series cannot find a "Close" here and has to fall back on field 0.
  std::optional<double> GetRecDouble(RecordIndex /*index*/, FieldIndex field) const override {
    return field == 0 ? std::optional(42.0) : std::nullopt;
  }
  TimeIndex GetIndex(ETime /*time*/) const override { return {}; }
  std::optional<ETime> GetETime(RecordIndex /*index*/, WhichTime /*which*/) const override { return std::nullopt; }

 private:
  RangeResult UpdateRange(RecordRange /*range*/) override { return RangeResult::kStarted; }
};

class DerivedBarsTest : public OperatorTest {
 protected:
  DerivedBarsTest() { Use<OpLine>(OpType::kMA); }

  // Opens the symbol's five-minute bars and returns the operator behind them. The record set goes
  // into sources because it keeps that operator in use, and the reference would dangle without it.
  // Live must give the operator just opened, since earlier sources of the same type are still
  // there.
  OpGivenBars& Source(const std::string& symbol) {
    Use<OpGivenBars>(OpType::kIntraday);
    DefineSymbol(symbol);
    sources.push_back(Open(symbol + ",5"));
    return UnderLock([&]() -> OpGivenBars& { return Live<OpGivenBars>(OpType::kIntraday); });
  }
  void Publish(OpGivenBars& source, RecordRange range, const Prices& prices) {
    UnderLock([&] { source.Publish(range, prices); });
  }

  // The sink is set before Init so that it also hears what Init itself causes. The window is the
  // `records` bars that end at index 0, so 10 means -9 to 0. A refusal is thrown because gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  std::unique_ptr<TRecordSet> Watch(const std::string& request, int records = 1) {
    auto set = Open(request);
    if (!set) throw std::runtime_error("refused: " + request);
    set->SetSink(&sink);
    set->Init(records, 0);
    return set;
  }

  // The preset kNone survives when the set has no value for the record or field, which is how a
  // test sees a gap.
  static double Value(const TRecordSet& set, int32_t index, const char* field) {
    double value = kNone;
    set.GetRecDouble(index, set.GetFieldIx(field), &value);
    return value;
  }
  static std::string Text(const TRecordSet& set, const char* field) {
    char text[32];
    set.GetRecString(0, set.GetFieldIx(field), text, sizeof text);
    return text;
  }
  // `length` is the room that the set is told of, its terminating zero included; it must not
  // exceed the 100 bytes of the buffer.
  static std::string Title(const TRecordSet& set, int length = 100) {
    char text[100];
    return set.GetTitle(text, length) ? text : "refused";
  }

  RecordingSink sink;
  // Must be declared before abc and xyz: members are initialised in the order of their
  // declaration, and Source appends to this vector.
  std::vector<std::unique_ptr<TRecordSet>> sources;
  OpGivenBars& abc = Source("ABC");
  OpGivenBars& xyz = Source("XYZ");
};

// One row of the table. A kNone among the operands is a field that is never stored, and among the
// expected values one that cannot be read.
struct MathCase {
  char sign;
  Prices left;
  Prices right;
  std::array<double, OpDerivedBars::kPartCount> expected;  // Open, high, low, close, the four averages, volume.
};

constexpr Prices kLarge = {7, 10, 5, 8, 100};
constexpr Prices kSmall = {1.5, 2, 1, 1.8, 50};

// The averages come from the combined prices. In the first row these are 10.5, 20, 5 and 14.4, so
// high-low is 25 / 2 = 12.5, high-low-close 39.4 / 3, all four 49.9 / 4 = 12.475 and open-close
// 24.9 / 2 = 12.45. In the / and - rows high and low are put in order afterwards: quotients of 6,
// 5, 5 and 4 give a high of 6 and a low of 4. In arithmetic a zero divisor or a missing operand
// leaves the field missing, and with it the averages that need it.
const MathCase kMathCases[] = {
    {'*', kLarge, kSmall, {10.5, 20, 5, 14.4, 12.5, 39.4 / 3, 12.475, 12.45, 5000}},
    {'+', kLarge, kSmall, {8.5, 12, 6, 9.8, 9, 27.8 / 3, 9.075, 9.15, 150}},
    {'/', {6, 10, 5, 8, 100}, {1, 2, 1, 2, 50}, {6, 6, 4, 4, 5, 14.0 / 3, 5, 5, 2}},
    {'/', {6, 10, 5, 8, 100}, {1, 2, 1, 0, 0}, {6, 6, 5, kNone, 5.5, kNone, kNone, kNone, kNone}},
    {'-', {kNone, 10, 9, kNone, 1}, {kNone, 5, 1, kNone, 3}, {kNone, 8, 5, kNone, 6.5, kNone, kNone, kNone, -2}},
    {'<', {1, 2, 3, kNone, 5}, {2, 2, 2, 2, 9}, {1, 0, 0, kNone, kNone, kNone, kNone, kNone, 1}},
    {'>', {1, 2, 3, kNone, 5}, {2, 2, 2, 2, 9}, {0, 0, 1, kNone, kNone, kNone, kNone, kNone, 0}},
    {'|', kLarge, kSmall, {7, 10, 5, 8, 7.5, 23.0 / 3, 7.5, 7.5, 100}},
    {'|', kLarge, {kNone, 4, 2, 3, 100}, {7, 4, 2, 3, 3, 3, 4, 5, 100}},
    {'|', {7, 10, 5, 8, kNone}, {1, 1, 1, 1, -5}, {7, 10, 5, 8, 7.5, 23.0 / 3, 7.5, 7.5, 0}},
};

TEST_F(DerivedBarsTest, CombinesTheRecordsOfTheSameIndex) {
  RecordIndex index = 0;
  // Comparisons give 1 or 0 per field, without averages and without ordering high and low: in the
  // > row the low of 1 stands above the high of 0. A | bar is that of the operand with the larger
  // volume. At 100 to 100 the right one wins, and its missing open is filled with the left one's
  // 7; a missing volume counts as 0, which beats -5.
  for (const MathCase& row : kMathCases) {
    const auto set = Watch(std::string("ABC ") + row.sign + " XYZ,5");
    // Each case takes a new index. Publish skips kNone fields, so in a reused record the value of
    // an earlier case would show through.
    ++index;
    Publish(abc, {index, index}, row.left);
    Publish(xyz, {index, index}, row.right);
    for (int16_t field = 0; field < int16_t{OpDerivedBars::kPartCount}; ++field) {
      double value = kNone;
      set->GetRecDouble(index, field, &value);
      EXPECT_THAT(value, DoubleEq(row.expected[static_cast<size_t>(field)])) << "case " << index << ", field " << field;
    }
  }
}

// Operands with two decimals keep them, a quotient has four, and a comparison is a whole number.
// Operands of different price types also give a whole number: 8 + 1.8 = 9.8 shows as "10" with
// FINE, and 19.6 as "20", since the plain 2 counts as having four decimals.
TEST_F(DerivedBarsTest, TakesThePriceTypeFromTheOperatorOrTheOperands) {
  Publish(abc, {0, 0}, kLarge);
  Publish(xyz, {0, 0}, kSmall);
  Publish(Source("FINE"), {0, 0}, kSmall);
  EXPECT_EQ(Text(*Watch("ABC - XYZ,5"), "Close"), "6.20");
  EXPECT_EQ(Text(*Watch("ABC / XYZ,5"), "Close"), "4.4444");
  EXPECT_EQ(Text(*Watch("ABC > XYZ,5"), "Close"), "1");
  EXPECT_EQ(Text(*Watch("ABC + FINE,5"), "Close"), "10");
  EXPECT_EQ(Text(*Watch("(XYZ - ABC),5"), "Close"), "-6.20");
  EXPECT_EQ(Text(*Watch("ABC * XYZ,5"), "Volume"), "5,000");
  EXPECT_EQ(Text(*Watch("(ABC + XYZ) * 2,5"), "Close"), "20");
  EXPECT_EQ(Text(*Watch("ABC * 1e10,5"), "Close"), "") << "too large for an integer";
}

TEST_F(DerivedBarsTest, LeavesNoHoleWhereTheOperandsWereAheadOfTheRequest) {
  Publish(abc, {0, 2}, kLarge);
  Publish(xyz, {0, 3}, kSmall);
  const auto difference = Watch("ABC - XYZ,5");
  const auto group = Watch("(ABC),5");
  // Both sets asked for record 0 alone, while the operands already held 1 and 2. The notice for
  // bar 3 has to make the derived series fill what lies between, so the checks look at index 1,
  // where 8 - 1.8 = 6.2.
  Publish(abc, {3, 3}, kLarge);
  EXPECT_DOUBLE_EQ(Value(*difference, 1, "Close"), 6.2);
  EXPECT_DOUBLE_EQ(Value(*group, 1, "Close"), 8);
}

// Past the newest bar that an operand still holds, a bar shows what the other holds, or goes when neither holds it.
TEST_F(DerivedBarsTest, BarsThatAnOperandDropsAreWorkedOutAnewFromTheOther) {
  const auto larger = Watch("ABC | XYZ,5");
  const auto product = Watch("ABC * XYZ,5");
  Publish(abc, {0, 4}, kLarge);
  Publish(xyz, {0, 2}, kSmall);
  EXPECT_EQ(Value(*larger, 4, "Close"), 8);

  // ABC now ends at 1 and XYZ still at 2. The | bar at 2 therefore changes from 8 to XYZ's 1.8,
  // the product there disappears because it needs both, and 3 and 4 go altogether, which leaves 2
  // as the last loaded record.
  UnderLock([&] { abc.DropAfter(1); });
  const auto closes = [&](const TRecordSet& set) {
    std::vector<double> shown;
    for (const RecordIndex i : RecordRange{0, 4}) shown.push_back(Value(set, i, "Close"));
    return shown;
  };
  EXPECT_THAT(closes(*larger), ElementsAre(8, 8, 1.8, kNone, kNone));
  EXPECT_THAT(closes(*product), ElementsAre(14.4, 14.4, kNone, kNone, kNone));
  EXPECT_EQ(UnderLock([&] { return Live<OpSeriesBase>(OpType::kLargerVolume).loaded().last; }), 2);
}

// Both MA operands yield 42 from their unnamed first field, so the close is 42 + 42 = 84. That
// field stands in for the close alone, and the open stays missing.
TEST_F(DerivedBarsTest, ASeriesWithoutACloseServesItsFirstField) {
  const auto sum = Watch("MA(ABC,Close,10,0) + MA(ABC,Close,20,0),5");
  EXPECT_EQ(Value(*sum, 0, "Close"), 84);
  EXPECT_EQ(Value(*sum, 0, "Open"), kNone);
  EXPECT_EQ(Value(*Watch("(MA(ABC,Close,10,0)),5"), 0, "Close"), 42);
}

TEST_F(DerivedBarsTest, ANumberHoldsItsValueEverywhere) {
  const auto set = Watch("2.5,5");
  EXPECT_EQ(Value(*set, 123456, "Low"), 2.5);
  EXPECT_EQ(Text(*set, "Open"), "2.5000");
  // The number fills the volume too, which has no decimals: 2.5 rounds up to 3.
  EXPECT_EQ(Text(*set, "Volume"), "3");
  EXPECT_EQ(Title(*set), "2.5,5");
}

TEST_F(DerivedBarsTest, ANumberOnTheLeftLeavesTheTimesToTheRight) {
  const auto set = Watch("2 * ABC,5");
  // Record 0 opens at noon, and 11:00 is 60 / 5 = 12 bars earlier. The number has no time axis of
  // its own, so both conversions must be answered by ABC, although it is the right operand.
  EXPECT_EQ(set->GetIndex(ETime::FromCalendar(2003, 6, 18, 11).value(), nullptr), -12);
  uint32_t time = 0;
  EXPECT_TRUE(set->GetETime(-12, 1, &time));
  EXPECT_EQ(ETime(time), ETime::FromCalendar(2003, 6, 18, 11));

  // Drops what opening the set caused, so that the next check sees the effect of bar 1 alone.
  sink.Take();
  Publish(abc, {1, 1}, kLarge);
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Scrolled(1), SinkCall::Changed(1, 1)));
  EXPECT_EQ(Value(*set, 1, "Close"), 16);
}

TEST_F(DerivedBarsTest, IsCompleteOnlyWhenBothOperandsAre) {
  // The left operand has all that will be asked of it, and says so at once.
  const auto first_reader = Open("ABC,5");
  first_reader->Init(10, 0);
  Publish(abc, {-9, 0}, kLarge);
  UnderLock([&] { abc.Finish(); });

  const auto set = Watch("(ABC - XYZ),5", 10);
  EXPECT_TRUE(set->IsRequestPending());
  // ABC finishes a second time while XYZ is still pending. One operand's completion must not be
  // passed on, and with no bar of XYZ there is no difference to report either.
  UnderLock([&] { abc.Finish(); });
  EXPECT_THAT(sink.Take(), IsEmpty());

  Publish(xyz, {-9, 0}, kSmall);
  UnderLock([&] { xyz.Finish(); });
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Changed(-9, 0), SinkCall::Complete()));
}

TEST_F(DerivedBarsTest, NamesItselfAfterItsInputs) {
  // DefineSymbol gives the symbol ABC the title "ABC Inc.".
  EXPECT_EQ(Title(*Open("(ABC - XYZ) * 2,5")), "(ABC Inc. -XYZ Inc.) * 2");
  // A part is cut to the room that the parts before it leave, but the left operand must leave three bytes.
  EXPECT_EQ(Title(*Open("ABC * XYZ,5"), sizeof "ABC Inc." + 1), "refused");
  // The room is 9 + 4 = 13 bytes. "ABC Inc." takes 8 and leaves 5, which hold " *", two letters of
  // the right title and the terminating zero. With the 10 bytes above, the left title leaves 2,
  // fewer than the three required.
  EXPECT_EQ(Title(*Open("ABC * XYZ,5"), sizeof "ABC Inc." + 4), "ABC Inc. *XY");
  EXPECT_EQ(Title(*Open("(ABC),5"), 2), "refused");
  // Room for the closing bracket is set aside before the inner title is cut: 5 bytes hold "(",
  // "AB", ")" and the zero.
  EXPECT_EQ(Title(*Open("(ABC),5"), 5), "(AB)");
  // "xyz" is no date, so that end of the window stays open and its place in the title is empty.
  EXPECT_EQ(Title(*Open("DT(ABC,6/2/2003,xyz),5")), "DT(ABC Inc.,6/2/2003,)");
  char text[32];
  EXPECT_TRUE(Open("(ABC | XYZ),5")->GetExpr(text, sizeof text, false, nullptr));
  EXPECT_STREQ(text, "(ABC |XYZ)");
  EXPECT_TRUE(Open("(ABC | XYZ),5")->GetExpr(text, 9, false, nullptr));
  EXPECT_STREQ(text, "(ABC |X)");
}

TEST_F(DerivedBarsTest, RefusesTicksAndMissingOperands) {
  // Derived bars need a bar period, so a request without one or with T is refused, even for a
  // plain number. The others lack an operand or the series that DT is to cut.
  for (const char* request : {"3", "3,T", "(ABC),T", "ABC * XYZ,T", "ABC *,5", "(),5", "DT(),5", "DT(|6/2/2003),5"}) {
    EXPECT_FALSE(Open(request)) << request;
  }
}

TEST_F(DerivedBarsTest, IsReleasedWithItsNumberOnceUnused) {
  // The returned set is dropped at once, so the waiting time starts here.
  Watch("ABC * 2,5");
  TickAfter(29'999);
  EXPECT_EQ(manager().CountLive(OpType::kMultiply), 1u);
  TickAfter(1);
  EXPECT_EQ(manager().CountLive(OpType::kMultiply), 0u);
  // The product held on to its number until it was itself released, so the number's own 30 seconds
  // start only then.
  TickAfter(30'000);
  EXPECT_EQ(manager().CountLive(OpType::kConst), 0u);
}

// The start is moved back to the bar that contains it: 11:02 falls in the 11:00 bar, which is -12.
// A bar that opens exactly at the end still passes, as -6 does at 11:30. An end without a time is
// the start of that day, so 6/18 stops at -31, the last bar of 6/17. An end before the start
// passes nothing.
TEST_F(DerivedBarsTest, ADateWindowPassesOnlyTheBarsBetweenItsDates) {
  // Record 0 opens at noon and a day has 78 bars, so today's first is -30.
  const struct {
    const char* dates;
    RecordRange passed;
  } cases[] = {
      {"", {-120, 0}},
      {"|6/18/2003", {-30, 0}},
      {",6/17/2003,6/18/2003", {-108, -31}},
      {"|6/18/2003 11:02:00|6/18/2003 11:30:00", {-12, -6}},
      {"||6/17/2003", {-120, -109}},
      {"|6/18/2003|6/17/2003", {}},
  };
  Publish(abc, {-120, 0}, kLarge);
  for (const auto& row : cases) {
    const auto set = Watch(std::string("DT(ABC") + row.dates + "),5", 121);
    for (const RecordIndex i : RecordRange{-120, 0}) {
      ASSERT_EQ(Value(*set, i, "Close"), row.passed.Contains(i) ? 8 : kNone) << row.dates << " at " << i;
    }
  }
}

TEST_F(DerivedBarsTest, ADateWindowOverTicksFindsItsPlaceAsTheTicksLoad) {
  Use<OpGivenTicks>(OpType::kBAS);
  DefineSymbol("TICKS");
  const auto set = Watch("DT(TICKS|6/18/2003 10:00|6/18/2003 10:35)", 10);
  auto& ticks = UnderLock([&]() -> OpGivenTicks& { return Live<OpGivenTicks>(OpType::kBAS); });
  const auto at = [](int minute) { return ETime::FromCalendar(2003, 6, 18, 10, minute, 0); };
  // Each tick's close is its minute of the day, so 600 is 10:00; kNone where nothing shows.
  const auto closes = [&] {
    std::vector<double> shown;
    for (const RecordIndex i : RecordRange{-5, 0}) shown.push_back(Value(*set, i, "Close"));
    return shown;
  };
  EXPECT_THAT(closes(), Each(kNone)) << "nothing is loaded";
  // Both ticks are later than 10:35, so GetIndex answers -1, inexact, for either end of the
  // window. That index must not be taken at its word, or the 10:40 tick would show.
  UnderLock([&] { ticks.Number({at(40), at(50)}); });
  EXPECT_THAT(closes(), Each(kNone)) << "all ticks are later than the window";
  UnderLock([&] { ticks.Number({at(20), at(30), at(40), at(50)}); });
  EXPECT_THAT(closes(), ElementsAre(kNone, kNone, 620, 630, kNone, kNone));
  // A tick that comes between moves the older ones back, and the one that showed at -2 is now 10:40.
  UnderLock([&] { ticks.Number({at(20), at(30), at(40), at(45), at(50)}); });
  EXPECT_THAT(closes(), ElementsAre(kNone, 620, 630, kNone, kNone, kNone));
}

// The ten records asked for are -9 to 0, all of 6/18, and the window ends where 6/17 begins.
// Nothing has to be fetched, and bar 1, though new in ABC, is reported neither as a scroll nor as
// a change.
TEST_F(DerivedBarsTest, ARangeOutsideTheDateWindowIsCompleteWithoutARequest) {
  const auto set = Watch("DT(ABC|6/16/2003|6/17/2003),5", 10);
  EXPECT_FALSE(set->IsRequestPending());
  Publish(abc, {0, 1}, kLarge);
  EXPECT_THAT(sink.Take(), ElementsAre(SinkCall::Complete()));
}

}  // namespace
}  // namespace velmora
