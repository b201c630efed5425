/*
 * Marks the bars whose high or low stands out among its neighbours and clears the others. Compute
 * finds the maxima and minima separately; with alternation on, Separate then puts an opposite
 * point between two neighbours that lack one. Affected widens a changed range far enough for
 * Compute to judge those points again.
 */
#include "indicators/op_zig.h"

#include <iterator>

namespace velmora {

Definition OpZIG::Define(Arguments& arguments) {
  const std::string high(arguments.FieldName(Arguments::kShortFieldName));
  const std::string low(arguments.FieldName(Arguments::kShortFieldName));
  length_ = arguments.Length();
  alternates_ = arguments.OptionalFlag();
  return {.keyword = "ZIG",
          .parameters = Format("%s,%s,%d%s", high, low, length_, alternates_ ? ",1" : ""),
          .field_title = Format("ZIG(%d)", length_),
          .inputs = {{&highs_.input, {high, "Close"}}, {&lows_.input, {low, "Close"}}},
          .outputs = {{&highs_.output, "Max"}, {&lows_.output, "Min"}},
          .answers_close = true,
          .price_rule = PriceRule::kSameAsInput,
          .look_back = length_,
          .rewrite = Rewrite::kRevise,
          .recomputes_on_request = true};
}

std::string OpZIG::Title(std::string_view input) const { return Format("Zig (%s) Len:%d", input, length_); }

// Of equal values the earliest is the swing point.
bool OpZIG::IsSwing(const Side& side, RecordIndex i) const {
  const auto own = side.Height(i);
  if (!own) return false;
  const RecordRange bars = input().window();
  // Neighbours up to length_ - 1 bars away count on either side. The second bound keeps a length
  // greater than the window from prolonging the search.
  for (int32_t distance = 1; distance < length_ && distance < bars.size(); ++distance) {
    // The left side uses >= and the right side >, which settles ties: in heights 5, 7, 7, 6 with a
    // length of 2 only the first 7 passes. A missing neighbour compares lower than any value and
    // so never disqualifies the bar.
    if (side.Height(i - distance) >= own || side.Height(i + distance) > own) return false;
  }
  return true;
}

// What alternation inserts between two swing points depends on those two alone.
RecordRange OpZIG::Affected(RecordRange changed) const {
  const RecordRange bars = input().window();
  // A changed bar can make or unmake swing points on both sides of it, hence the margin at each
  // end.
  RecordRange range = bars.Overlap({changed.first - length_, changed.last + length_});
  if (!alternates_ || range.empty()) return range;
  const auto is_swing = [&](RecordIndex i) { return IsSwing(highs_, i) || IsSwing(lows_, i); };
  while (range.first > bars.first && !is_swing(range.first)) --range.first;
  while (range.last < bars.last && !is_swing(range.last)) ++range.last;
  return range;
}

OpZIG::Points OpZIG::FindSwings(const Side& side, RecordRange range) const {
  Points points;
  for (const RecordIndex i : range) {
    // Bars come in ascending order, so the end is the right place to insert at.
    if (IsSwing(side, i)) points.insert(points.end(), i);
  }
  return points;
}

// Gives two neighbours in `points` that have no opposite point between them the most extreme bar there.
void OpZIG::Separate(const Points& points, Points& opposites, const Side& opposite_side) {
  for (auto earlier = points.begin(); earlier != points.end() && std::next(earlier) != points.end(); ++earlier) {
    // Both ends are left out: maxima at 10 and 20 search 11 to 19 for a minimum.
    const RecordRange between{*earlier + 1, *std::next(earlier) - 1};
    const auto opposite = opposites.lower_bound(between.first);
    if (opposite != opposites.end() && between.Contains(*opposite)) continue;

    std::optional<RecordIndex> best;
    for (const RecordIndex i : between) {
      // With no best yet, the comparison is against an empty optional, which any present height
      // beats. The strict > keeps the earliest of equal bars, and bars without a value are never
      // chosen.
      if (opposite_side.Height(i) > (best ? opposite_side.Height(*best) : std::nullopt)) best = i;
    }
    if (best) opposites.insert(*best);
  }
}

void OpZIG::Compute(Pass& pass) {
  Points maxima = FindSwings(highs_, pass.range());
  Points minima = FindSwings(lows_, pass.range());
  if (alternates_) {
    Separate(maxima, minima, lows_);
    // Runs second, so that it also sees the minima the first call has just added.
    Separate(minima, maxima, highs_);
  }
  for (const RecordIndex i : pass.range()) {
    // Other bars get an empty value, which withdraws a point that an earlier pass had set there.
    // The value comes from the input, as Height would turn the lows negative.
    pass.Revise(highs_.output, i, maxima.contains(i) ? highs_.input.At(i) : std::nullopt);
    pass.Revise(lows_.output, i, minima.contains(i) ? lows_.input.At(i) : std::nullopt);
  }
}

}  // namespace velmora
