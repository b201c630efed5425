/*
 * Copies the volume of each record and writes 0 where there is none, so that its output has no
 * gaps. Requests and changes of the input both go through Fill, which widens the range and runs
 * the pass.
 */
#include "indicators/op_iday.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr int32_t kLeadRecords = 400;

}  // namespace

Definition OpIDAY::Define(Arguments& arguments) {
  return {.keyword = "IDAY",
          .field_title = Format("IDAY(%s)", arguments.input()),
          .inputs = {{&volume_, {"Volume"}}},
          .outputs = {{&filled_, "IDayVolume"}},
          .answers_close = true};
}

std::string OpIDAY::Title(std::string_view input) const { return Format("Iday (%s)", input); }

RangeResult OpIDAY::UpdateRange(RecordRange range) {
  // What is already there is filled before the inputs are asked for more.
  Fill(range);
  RequestInputs(range);
  return RangeResult::kStarted;
}

// Deliberately twice the lead, since Fill adds its own: a change rewrites from 800 records before it.
void OpIDAY::Recalc(OpInput& /*input*/, RecordRange changed) { Fill({changed.first - kLeadRecords, changed.last}); }

void OpIDAY::Fill(RecordRange range) {
  if (input().window().empty()) return;
  // Asked for 1000 to 1100 with records loaded up to 1500, this runs from 600 to 1500.
  RunPass(
      {ClampIndex(range.first - kLeadRecords), loaded().empty() ? range.last : std::max(range.last, loaded().last)});
}

void OpIDAY::Compute(Pass& pass) {
  set_price_type(kPriceTypeInteger);
  for (const RecordIndex i : pass.range()) pass.Store(filled_, i, volume_.At(i).value_or(0));
}

}  // namespace velmora
