#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "scripted_bars.h"
#include "support/operator_test.h"

namespace velmora {

using Values = std::vector<Value>;

// Matches values that are absent where these are, and otherwise agree to about nine digits.
testing::Matcher<const Values&> AreNear(const Values& expected, double tolerance = 1e-9);

// Bars that open, close and stay at these prices, with a volume of 100. An absent price gives a bar without values.
std::vector<Bar> BarsAt(const Values& prices);

// An indicator's call. A class that no request reaches is named: {"JOIN(ABC,Close,3)", MakeOperator<OpJOIN>}.
struct Call {
  Call(const char* call) : text(call) {}
  Call(std::string call, OperatorFactory factory = nullptr) : text(std::move(call)), make(std::move(factory)) {}

  std::string text;
  OperatorFactory make;

  friend std::ostream& operator<<(std::ostream& out, const Call& call) { return out << call.text; }
};

// What an indicator says of itself. A text that is refused is empty.
struct Description {
  std::string title;
  std::string expression;
  std::vector<std::string> field_titles;  // One when all fields share it; otherwise up to the first field without one.
  std::vector<std::string> fields;
  int32_t look_back = 0;
  PriceType price_type = 0;  // After a pass over prices with four decimals.
  bool answers_close = false;

  bool operator==(const Description&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Description& description);
};

// A host's set on an indicator, in the indicator's own indexes. It hears of every change.
class Study {
 public:
  Study(std::unique_ptr<TRecordSet> set, const OpSeriesBase& series);

  TRecordSet& set() const { return *set_; }
  std::vector<std::string> FieldNames() const;
  // Throws for a field that the indicator does not have.
  Values Read(const std::string& field, RecordRange range) const;
  Value At(const std::string& field, RecordIndex index) const { return Read(field, {index, index}).front(); }
  std::string Expression() const;

  RecordingSink sink;

 private:
  const std::unique_ptr<TRecordSet> set_;
  const OpSeriesBase& series_;
};

// Indicators over ScriptedBars. Bar 0 of "ABC" opens on Wednesday 2003-06-18 at 12:00.
class IndicatorTest : public OperatorTest {
 protected:
  IndicatorTest();

  // Opens the call at `interval` and asks for record 0. Throws when it is refused.
  Study Watch(const Call& call);
  bool Refuses(const Call& call) { return !OpenCall(call); }
  // Publishes a bar of its own.
  Description Describe(const Call& call);

  // Feeds an indicator in every way that bars can come. After each step it must show what one does that is opened from
  // its expression and computes the same bars at once, and must have announced every value that changed.
  void ExpectLiveEqualsFullPass(const Call& call);

  // The bars of "ABC".
  ScriptedBars& bars();
  void Publish(RecordIndex first, const std::vector<Bar>& new_bars);

  // What follows the call in each request. Change it before anything is opened.
  std::string interval = "60";

 private:
  std::unique_ptr<TRecordSet> OpenCall(const Call& call);

  std::unique_ptr<TRecordSet> bars_set_;
  ScriptedBars* bars_ = nullptr;
  OpType opened_type_ = OpType::kNone;
};

// Runs ExpectLiveEqualsFullPass. Each test file adds its own calls:
//
//   const Call kCalls[] = {"MA(ABC,Close,5)", "EMA(ABC,Close,5,2)"};
//   INSTANTIATE_TEST_SUITE_P(Averages, FedLiveTest, testing::ValuesIn(kCalls));
class FedLiveTest : public IndicatorTest, public testing::WithParamInterface<Call> {};

}  // namespace velmora
