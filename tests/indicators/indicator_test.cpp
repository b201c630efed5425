/*
 * Opens indicators over scripted bars and reads back what they compute, announce and say of
 * themselves. OpenCall turns a call and the interval into a request, and Watch wraps the set it
 * gets in a Study, which attaches its sink before it initialises the set. The bars are opened on
 * first use, with the interval of that moment, and stay open as long as the fixture lives.
 * Describe builds on Watch and derives the look-back from the ranges that the bars were asked for.
 */
#include "indicator_test.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/text.h"

namespace velmora {
namespace {

constexpr auto kUnassignedType = static_cast<OpType>(55);
constexpr int kTextSize = 1024;

template <typename Getter>
std::string TextOf(Getter get) {
  // Starts out empty, so a getter that writes nothing yields an empty string.
  char text[kTextSize] = "";
  get(text);
  return text;
}

std::vector<std::string> FieldTitlesOf(const TRecordSet& set) {
  const auto title = [&](FieldIndex field) {
    return TextOf([&](char* text) { set.GetFieldTitle(field, text, kTextSize); });
  };
  // A title even for the highest index means that all fields share one. The loop below would then
  // find no untitled field to stop at.
  if (!title(INT16_MAX).empty()) return {title(0)};
  std::vector<std::string> titles;
  for (FieldIndex field = 0; !title(field).empty(); ++field) titles.push_back(title(field));
  return titles;
}

MATCHER_P2(AgreeWith, expected, tolerance, "are near " + testing::PrintToString(expected)) {
  const auto near = [&](Value a, Value b) {
    // The tolerance is relative above 1 and absolute below: with 1e-9, a wanted 5000 allows 5e-6
    // and a wanted 0.5 allows 1e-9. When either value is absent, only two absent ones agree.
    return a && b ? std::abs(*a - *b) <= tolerance * std::max(1.0, std::abs(*b)) : a == b;
  };
  const auto [actual, wanted] = std::ranges::mismatch(arg, expected, near);
  // With different lengths one iterator can be at its end, where there is no value to print. The
  // match still fails.
  if (actual != arg.end() && wanted != expected.end()) {
    *result_listener << "whose value " << actual - arg.begin() << " is " << testing::PrintToString(*actual)
                     << " and not " << testing::PrintToString(*wanted);
  }
  return actual == arg.end() && wanted == expected.end();
}

}  // namespace

testing::Matcher<const Values&> AreNear(const Values& expected, double tolerance) {
  return AgreeWith(expected, tolerance);
}

std::vector<Bar> BarsAt(const Values& prices) {
  std::vector<Bar> bars;
  for (const Value price : prices) bars.push_back(price ? Bar{price, price, price, price, 100} : Bar{});
  return bars;
}

std::ostream& operator<<(std::ostream& out, const Description& description) {
  return out << '"' << description.title << "\", \"" << description.expression << "\", "
             << testing::PrintToString(description.field_titles) << ", " << testing::PrintToString(description.fields)
             << ", look-back " << description.look_back << ", price type " << int{description.price_type}
             << (description.answers_close ? ", answers Close" : "");
}

// The set keeps the address of the sink, so a Study must stay where it is built. Its const
// unique_ptr rules out moves, and Watch returns it as a temporary that is constructed in the
// caller's variable. The sink is declared before the set and therefore outlives it.
Study::Study(std::unique_ptr<TRecordSet> set, const OpSeriesBase& series) : set_(std::move(set)), series_(series) {
  set_->SetSink(&sink);
  set_->Init(0, 0);
  set_->SetNRecs(1, /*from_end=*/true);
}

std::vector<std::string> Study::FieldNames() const {
  std::vector<std::string> names;
  for (FieldIndex field = 0; field < series_.GetNFields(); ++field) {
    names.emplace_back(series_.fields().GetName(field).value());
  }
  return names;
}

Values Study::Read(const std::string& field, RecordRange range) const {
  const FieldIndex index = set_->GetFieldIx(field.c_str());
  // Throws, since a misspelled name would otherwise look like a field whose values are all absent.
  if (index == kNoField) throw std::runtime_error("no field " + field);
  Values values;
  for (const RecordIndex i : range) {
    double value = 0;
    values.push_back(set_->GetRecDouble(i, index, &value) ? Value(value) : kAbsent);
  }
  return values;
}

std::string Study::Expression() const {
  return TextOf([&](char* text) { set_->GetExpr(text, kTextSize, false, nullptr); });
}

IndicatorTest::IndicatorTest() {
  for (const OpType type : {OpType::kIntraday, OpType::kDaily, OpType::kPriceBars}) Use<ScriptedBars>(type);
}

ScriptedBars& IndicatorTest::bars() {
  // Opening waits for the first use, so that a derived fixture can still set the interval in its
  // constructor. Later changes would not reach these bars.
  if (!bars_) {
    const OpRequest request = manager().Parse("ABC," + interval, manager().EmptyRequest()).value();
    bars_set_ = manager().OpenTRecordSet(request, AutoUpdate::kFixed);
    bars_ = &Live<ScriptedBars>(request.type);
  }
  return *bars_;
}

void IndicatorTest::Publish(RecordIndex first, const std::vector<Bar>& new_bars) {
  UnderLock([&] { bars().Publish(first, new_bars); });
}

std::unique_ptr<TRecordSet> IndicatorTest::OpenCall(const Call& call) {
  bars();
  // A class that no request reaches is registered under the spare type, and the base request
  // carries that type into Parse.
  if (call.make) Use(kUnassignedType, call.make);
  const OpRequest base = manager().EmptyRequest().As(call.make ? kUnassignedType : OpType::kNone);
  const std::optional<OpRequest> request = manager().Parse(call.text + "," + interval, base);
  if (!request) return nullptr;
  opened_type_ = request->type;
  return manager().OpenTRecordSet(*request, AutoUpdate::kSpanFixedBase);
}

// Of nested indicators of one type, Live finds the innermost; only its field names are used.
Study IndicatorTest::Watch(const Call& call) {
  std::unique_ptr<TRecordSet> set = OpenCall(call);
  if (!set) throw std::runtime_error("refused: " + call.text);
  return Study(std::move(set), Live<OpSeriesBase>(opened_type_));
}

Description IndicatorTest::Describe(const Call& call) {
  constexpr RecordIndex kFarBack = -1000;
  bars().price_type = kPriceType4Decimals;
  Publish(0, BarsAt({1}));
  const Study study = Watch(call);
  TRecordSet& set = study.set();
  // Drops what opening asked for. The one entry that remains keeps the list from being empty, for
  // which min is undefined.
  bars().asked = {{0, 0}};
  RecordRange window;
  set.GetRecRange(&window.first, &window.last);
  // Stretches the window back to record -1000. With its last record at 0 that takes 1001 records.
  // If the bars are then asked for from -1014 on, the look-back is 14.
  set.SetNRecs(window.last - kFarBack + 1, /*from_end=*/true);
  return {.title = TextOf([&](char* text) { set.GetTitle(text, kTextSize); }),
          .expression = study.Expression(),
          .field_titles = FieldTitlesOf(set),
          .fields = study.FieldNames(),
          .look_back = kFarBack - std::ranges::min(bars().asked, {}, &RecordRange::first).first,
          .price_type = set.GetPriceType(0),
          .answers_close = set.GetFieldIx("cLOSE") == 0};
}

}  // namespace velmora
