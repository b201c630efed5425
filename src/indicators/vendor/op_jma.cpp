/*
 * Offers two forms of the vendor's moving average that differ in how long a library series lives.
 * OpJMA keeps its series open between passes: Affected and Compute both ask CanContinueAt whether
 * to go on or start over, and EndSeries closes it. OpJMAOffset opens and closes a series within
 * each pass. Both read their first arguments through JmaArguments.
 */
#include "indicators/vendor/op_jma.h"

#include <algorithm>
#include <cstdlib>

namespace velmora {
namespace {

struct JmaArguments {
  explicit JmaArguments(Arguments& arguments)
      : field(arguments.FieldName(Arguments::kShortFieldName)), length(arguments.Length()), phase(arguments.Integer()) {
    // Lengths under 3 and phases outside -100 to 100 are refused for both indicators.
    arguments.Require(length >= 3 && std::abs(phase) <= 100);
  }

  std::string field;
  int32_t length;
  int32_t phase;
};

}  // namespace

Definition OpJMA::Define(Arguments& arguments) {
  const JmaArguments read(arguments);
  length_ = read.length;
  phase_ = read.phase;
  // A length of 10 gives 200, one of 40 gives 240; the look-back adds 50 to that.
  const int32_t warm_up = std::max(6 * length_, 200);
  return {.keyword = "JMA",
          .parameters = Format("%s,%d,%d", read.field, length_, phase_),
          .field_title = Format("JMA(%s,%d,%d)", read.field, length_, phase_),
          .inputs = {{&value_, {read.field}}},
          .outputs = {{&average_, "MA"}},
          .answers_close = true,
          .price_rule = PriceRule::kOneMoreDecimalOrInteger,
          .look_back = warm_up + 50,
          .recomputes_on_request = true};
}

std::string OpJMA::Title(std::string_view input) const {
  return Format("Jurik JMA Moving Average (%s) Len:%d Phase:%d", input, length_, phase_);
}

RecordRange OpJMA::Affected(RecordRange changed) const {
  const RecordRange bars = input().window();
  // A series that cannot go on is rebuilt from the first bar of the window, so every bar is
  // affected.
  return CanContinueAt(changed.first) ? bars.Overlap({changed.first, bars.last}) : bars;
}

// The library can replace the newest bar of a series, but can neither withdraw it nor change an older one.
bool OpJMA::CanContinueAt(RecordIndex first) const {
  // With bar 50 passed last, a change at 50 replaces it and one at 51 extends the series, while
  // one at 49 needs a new series. So does bar 50 losing its value, because the library would still
  // count it.
  return state_ && first >= last_passed_ && value_.At(last_passed_);
}

void OpJMA::Compute(Pass& pass) {
  // Must come before the lock below: EndSeries takes the same mutex, which a thread cannot lock
  // twice.
  if (!CanContinueAt(pass.range().first)) EndSeries();
  const auto lock = LockLibrary();
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    if (!value) continue;
    // Has to be worked out before last_passed_ moves on. In a fresh series no bar has been passed,
    // whatever last_passed_ still holds.
    const bool same_bar = state_ && i == last_passed_;
    last_passed_ = i;
    double average = 0;
    if (export_(*value, length_, 0, &average, /*release=*/0, &state_, same_bar) == vendor::kValid) {
      pass.Store(average_, i, average);
    }
  }
}

void OpJMA::OnSetRemoved(size_t remaining) {
  if (remaining == 0) EndSeries();
}

void OpJMA::EndSeries() {
  // Makes repeated calls harmless, as when the last set is removed and the destructor follows.
  if (!state_) return;
  const auto lock = LockLibrary();
  double unused = 0;
  export_(0, 0, 0, &unused, /*release=*/1, &state_, 0);
  state_ = nullptr;
}

Definition OpJMAOffset::Define(Arguments& arguments) {
  const JmaArguments read(arguments);
  length_ = read.length;
  // The phase before it is read and checked, but not kept.
  offset_ = arguments.OptionalInteger();
  const std::string parameters = Format("%s,%d,%d", read.field, length_, offset_);
  return {.keyword = "JMA",
          .parameters = parameters,
          .field_title = offset_ == 0 ? Format("JMA(%s,%d)", read.field, length_) : Format("JMA(%s)", parameters),
          .inputs = {{&value_, {read.field}}},
          .outputs = {{&average_, "MA"}},
          .answers_close = true,
          .price_rule = PriceRule::kOneMoreDecimalOrInteger,
          .offset = offset_,
          .look_back = offset_ + 30,
          .rewrite = Rewrite::kRevise,
          .recomputes_on_request = true};
}

std::string OpJMAOffset::Title(std::string_view input) const {
  return Format("Jurik JMA Moving Average (%s) Len:%d, Off:%d", input, length_, offset_);
}

void OpJMAOffset::Compute(Pass& pass) {
  const auto lock = LockLibrary();
  // The state is local, so nothing carries over from one pass to the next.
  void* state = nullptr;
  double average = 0;
  for (const RecordIndex i : pass.range()) {
    const auto value = value_.At(i);
    const bool valid = value && export_(*value, length_, offset_, &average, /*release=*/0, &state, 0) == vendor::kValid;
    pass.Revise(average_, i, valid ? std::optional(average) : std::nullopt);
  }
  // Ends the series while the lock is still held; after the return the state pointer would be
  // lost.
  export_(0, length_, offset_, &average, /*release=*/1, &state, 0);
}

}  // namespace velmora
