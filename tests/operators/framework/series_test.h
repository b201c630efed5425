/*
 * Gives the series tests a source operator fed by hand, an operator computed from it, and a
 * fixture that registers both and opens sets on them. A published range is stored in the source
 * and then announced; the computed operator recalculates the changed records and announces them in
 * turn, until the sets' sinks hear of it. Operators are touched under the lock, which the
 * fixture's helpers take. Prices are simple multiples of the record number, so a test can work out
 * any value.
 */
#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text.h"
#include "operators/framework/op_input.h"
#include "operators/framework/operator_symbol.h"
#include "records/tick_entry.h"
#include "support/operator_test.h"

namespace velmora {

inline std::ostream& operator<<(std::ostream& out, RecordRange range) {
  return out << range.first << ".." << range.last;
}

// A data operator whose records the test publishes. Record n is the n-th minute from its start, and closes at n cents.
class OpSource final : public OpSeriesBase {
 public:
  static constexpr Millis kLinger = 60'000;

  using OpSeriesBase::OpSeriesBase;
  using OpSeriesBase::TrimBack;
  using OpSeriesBase::TrimFront;

  bool Init() override { return symbol_.Resolve(); }
  // The symbol alone decides; interval and time range play no part here.
  std::weak_ordering Compare(const OpBase& other) const override {
    return symbol_.index() <=> Peer(*this, other).symbol_.index();
  }
  bool Start() override {
    if (!fields().Add(close_, "Close", kPriceField)) return false;
    close_.set_price_type(kPriceType2Decimals);
    return true;
  }
  Linger GetLinger() const override { return {kLinger, /*ends_on_disconnect=*/true}; }
  // The tick's content is ignored: each tick adds one record after the last, so with -9..0 loaded
  // the next one publishes 1..1.
  void OnRealtimeTick(const TickEntry&) override { Publish({loaded().last + 1, loaded().last + 1}); }
  uint8_t GetMinutesDelayed() const override { return symbol_.MinutesDelayed(); }
  OptionalText GetTitle() const override { return symbol_.Title(); }
  OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }

  TimeIndex GetIndex(ETime time) const override {
    ++index_asks;
    // The difference is made signed before the division, and the divisor is signed too, so two
    // minutes before etime0 gives -2. Division truncates, so less than a minute on either side
    // gives 0.
    return {static_cast<int32_t>(time.value() - request().range.etime0.value()) / int32_t{ETime::kMinute}};
  }
  std::optional<ETime> GetETime(RecordIndex, WhichTime) const override { return std::nullopt; }
  std::optional<double> GetRecDouble(RecordIndex i, FieldIndex field) const override { return Reader(field).At(i); }
  // The field stores whole cents, and the factor turns them into a price: record 5 holds 5 and
  // reads as 0.05. Other fields get an empty reader.
  FieldReader Reader(FieldIndex field) const override { return field == 0 ? FieldReader(close_, 0.01) : FieldReader(); }

  void Publish(RecordRange range, Audience audience = Audience::kAllSets) {
    // Values are stored before the notification, because those who are notified may read them at
    // once.
    for (const RecordIndex i : range) close_.Store(i, i);
    NotifyRangeAdded(range, audience);
  }

  std::vector<RecordRange> asked;
  // Finding a time's record can cost an operator a search, even requests.
  mutable int index_asks = 0;

 private:
  RangeResult UpdateRange(RecordRange range) override {
    // Only notes the request. Nothing arrives until the test publishes.
    asked.push_back(range);
    return RangeResult::kStarted;
  }

  OperatorSymbol symbol_{*this};
  Field<int32_t> close_;
};

// "MA(X)" is twice X. "KE(X)" is the same, but opens X two times.
class OpTwice final : public OpSeriesBase {
 public:
  static constexpr Millis kLinger = 10'000;

  using OpSeriesBase::OpSeriesBase;

  bool Start() override {
    const std::string_view call = request().expression();
    // Cuts off a name of two letters with its bracket, and the closing bracket: "MA(ABC)" has 7
    // characters, so 3 are taken from position 3, "ABC".
    const auto operand = InnerRequest(call.substr(3, call.size() - 4));
    input_ = operand ? OpenInput(*operand) : nullptr;
    // The test of input_ comes first because it also guards *operand, which is empty when the
    // inner request was refused.
    return input_ && (type() != OpType::kKE || OpenInput(*operand)) && fields().Add(twice_, "Close");
  }
  Linger GetLinger() const override { return {kLinger}; }
  OptionalText GetTitle() const override { return Format("Twice %s", input_->GetTitle().value()); }
  bool AllowsCutTexts() const override { return false; }

  void Recalc(OpInput& input, RecordRange changed) override {
    const FieldReader close = input.Reader(input.GetFieldIx("Close"));
    for (const RecordIndex i : changed) {
      // Records for which the input has no value are left unstored, though the range announced
      // below still covers them.
      if (const auto value = close.At(i)) twice_.Store(i, 2 * *value);
    }
    if (!changed.empty()) NotifyRangeAdded(changed);
  }
  TimeIndex GetIndex(ETime time) const override { return input_->GetIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return input_->GetETime(i, which); }

 private:
  RangeResult UpdateRange(RecordRange range) override {
    // What the input already has in its window is computed now; the rest comes through Recalc as
    // the input gets it.
    Recalc(*input_, input_->window());
    input_->RequestRange(range);
    return RangeResult::kStarted;
  }

  // Null until Start has opened it. The methods that use it do not check.
  OpInput* input_ = nullptr;
  Field<double> twice_;
};

class SeriesTest : public OperatorTest {
 protected:
  explicit SeriesTest(const ClientSwitches& switches = {}) : OperatorTest(switches) {
    Use<OpSource>(OpType::kIntraday);
    Use<OpSource>(OpType::kDaily);
    Use<OpTwice>(OpType::kMA);
    Use<OpTwice>(OpType::kKE);
    DefineSymbol("ABC");
    DefineSymbol("XYZ");
  }

  OpSource& source() { return Live<OpSource>(OpType::kIntraday); }

  void Publish(RecordRange range, Audience audience = Audience::kAllSets) {
    UnderLock([&] { source().Publish(range, audience); });
  }

  // A set on the ten records up to record 0.
  std::unique_ptr<TRecordSet> Watch(std::string_view request, ITRecSetSink& listener,
                                    AutoUpdate mode = AutoUpdate::kFollow) {
    auto set = Open(request, mode);
    // The set keeps a pointer to the listener, so the listener has to outlive the set or be
    // replaced first.
    set->SetSink(&listener);
    set->Init(10, 0);
    return set;
  }

  // A request on a symbol that no other case uses, so that its set has an operator of its own.
  std::string RequestOfItsOwn(int number, std::string_view interval) {
    const std::string symbol = "S" + std::to_string(number);
    DefineSymbol(symbol);
    return symbol + "," + std::string(interval);
  }

  // The newest source of days or of minutes, as the set shows.
  OpSource& SourceOf(const TRecordSet& set) {
    const OpType type = set.GetIntervalDWord() >= BarInterval::kDaily ? OpType::kDaily : OpType::kIntraday;
    // Without the written return type the lambda would return a copy of the operator.
    return UnderLock([&]() -> OpSource& { return Live<OpSource>(type); });
  }

  static RecordRange WindowOf(const TRecordSet& set) {
    RecordRange window;
    set.GetRecRange(&window.first, &window.last);
    return window;
  }

  RecordingSink sink;
};

}  // namespace velmora
