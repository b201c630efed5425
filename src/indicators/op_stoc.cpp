/*
 * Sets up stochastics directly on price bars; the calculation itself is inherited.
 */
#include "indicators/op_stoc.h"

namespace velmora {

Definition OpSTOC::Define(Arguments& arguments) {
  // Must come first, as the parameters and TotalLength() depend on the lengths.
  ReadLengths(arguments);
  range_.closes_widen = true;
  return {.keyword = "STOC",
          .parameters = Format("%d,%d,%d", range_.length, d_length_, k_length_),
          .field_titles = {"%K", "%D"},  // Hosts know them by these numbers, which are not the fields' own.
          .inputs = {{&range_.high, {"High", "Close"}}, {&range_.low, {"Low", "Close"}}, {&range_.close, {"Close"}}},
          .outputs = {{&raw_, "Raw"}, {&k_, "StocK"}, {&d_, "StocD"}},
          .price_type = kPriceType2Decimals,
          .look_back = TotalLength(),
          .reach = TotalLength()};
}

std::string OpSTOC::Title(std::string_view input) const {
  // A range of 14, K of 3 and D of 5 read as %K14(3) %D5.
  return Format("Stochastics (%s) %%K%d(%d) %%D%d", input, range_.length, k_length_, d_length_);
}

}  // namespace velmora
