/*
 * Passes each bar's high, low and last to the vendor's export and publishes the three results.
 * Each pass opens a new series, so it has to begin where the whole calculation begins, which the
 * base's Affected provides by answering with the full window.
 */
#include "indicators/vendor/op_dmx.h"

namespace velmora {

Definition OpDMX::Define(Arguments& arguments) {
  length_ = arguments.Length();
  arguments.Require(length_ >= 3);
  return {.keyword = "DMX",
          .parameters = Format("%d,0", length_),
          .field_titles = {"DMX", "+DI", "-DI"},
          .inputs = {{&high_, {"High", "Close"}}, {&low_, {"Low", "Close"}}, {&last_, {"Last", "Close"}}},
          .outputs = {{&dmx_, "DMX"}, {&plus_, "+DI"}, {&minus_, "-DI"}, {nullptr, "TR"}},
          .price_type = kPriceType2Decimals,
          .look_back = length_ + 42,
          .rewrite = Rewrite::kRevise};
}

std::string OpDMX::Title(std::string_view input) const { return Format("DMX (%s) %d 0", input, length_); }

// This export has no call that ends a series.
void OpDMX::Compute(Pass& pass) {
  // Held for the whole pass, so it covers each call to the export.
  const auto lock = LockLibrary();
  void* state = nullptr;
  double dmx = 0;
  double plus = 0;
  double minus = 0;
  for (const RecordIndex i : pass.range()) {
    const auto high = high_.At(i);
    const auto low = low_.At(i);
    const auto last = last_.At(i);
    // A bar that lacks any of the three prices is not passed to the library at all. For it, as for
    // a bar the library rejects, the outputs are emptied, so that values left over from the
    // previous bar are not published.
    const bool valid = high && low && last &&
                       export_(*high, *low, *last, &dmx, &plus, &minus, length_, 0, &state, 0) == vendor::kValid;
    pass.Revise(dmx_, i, valid ? std::optional(dmx) : std::nullopt);
    pass.Revise(plus_, i, valid ? std::optional(plus) : std::nullopt);
    pass.Revise(minus_, i, valid ? std::optional(minus) : std::nullopt);
  }
}

}  // namespace velmora
