/*
 * Runs a stop-and-reverse system bar by bar and keeps the account of its trades. Compute begins a
 * swing on the second priced bar and from then on continues the swing stored at the previous
 * priced bar. Continue reads that state back through SwingAt, moves the stop, and either reverses
 * or stores the swing again. Since all state lives in the outputs, a pass can resume at any bar,
 * but bars must be taken in ascending order.
 */
#include "indicators/op_psar.h"

#include <algorithm>
#include <cfloat>

#include "foundation/numbers.h"

namespace velmora {
namespace {

constexpr double kSmallestStep = 0.0005;
// The sides are factors as well as labels: multiplying a price or acceleration by the side lets
// one formula serve both directions.
constexpr double kLong = 1;
constexpr double kShort = -1;

// The values of "PTTYPE".
constexpr double kLongStart = 2;
constexpr double kShortStart = 3;
// The continued kinds must stay above the start kinds, because ZoneAt tells them apart by
// comparing with this value.
constexpr double kLongContinued = 4;
constexpr double kShortContinued = 5;

// Of two prices, the one that lies further in the direction of `side`.
double Further(double side, double a, double b) { return side == kLong ? std::max(a, b) : std::min(a, b); }

}  // namespace

Definition OpPSAR::Define(Arguments& arguments) {
  const std::string field(arguments.FieldName(Arguments::kShortFieldName));
  first_acceleration_ = arguments.Real();
  acceleration_step_ = arguments.Real();
  most_acceleration_ = arguments.Real();
  exclusion_ = arguments.Integer();
  no_clamp_ = arguments.Flag();
  accelerates_every_bar_ = arguments.Flag();
  const double cost = arguments.Real();
  // The argument is the cost of one fill; a trade is charged for its entry and its exit at once.
  round_trip_cost_ = 2 * cost;
  arguments.Require(first_acceleration_ >= 0 && acceleration_step_ >= kSmallestStep && exclusion_ >= 0 && cost >= 0);

  const auto text = [](double value) { return FormatSignificant(value, DBL_DIG); };
  return {.keyword = "PSAR",
          .parameters =
              Format("%s,%s,%s,%s,%d,%d,%d,%s", field, text(first_acceleration_), text(acceleration_step_),
                     text(most_acceleration_), exclusion_, int{no_clamp_}, int{accelerates_every_bar_}, text(cost)),
          .field_title = Format("PSAR(%d)", exclusion_),
          .inputs = {{&price_, {field}, IfMissing::kTakeFirstField},
                     {&high_, {"High", "Close"}, IfMissing::kTakeFirstField},
                     {&low_, {"Low", "Close"}, IfMissing::kTakeFirstField}},
          .outputs = {{&stop_, "PSAR"},
                      {&acceleration_, "ACCEL"},
                      {&first_stop_, "SOS"},
                      {&extreme_, "EOS"},
                      {&zone_top_, "TOZ"},
                      {&zone_bottom_, "BOZ"},
                      {&closed_profit_, "PAE"},
                      {&long_profit_, "PITL"},
                      {&short_profit_, "PITS"},
                      {&profit_, "PROFIT"},
                      {&entry_price_, "BASIS"},
                      {&kind_, "PTTYPE"}},
          .answers_close = true,
          .price_rule = PriceRule::kOneMoreDecimalOrInteger,
          .recomputes_on_request = true};
}

std::string OpPSAR::Title(std::string_view input) const {
  return Format("Parabolic SAR (%s) Exclusion:%d, Off:0", input, exclusion_);
}

void OpPSAR::Compute(Pass& pass) {
  std::optional<RecordIndex> previous = pass.Previous(pass.range().first, price_);
  for (const RecordIndex i : pass.range()) {
    const std::optional<double> price = price_.At(i);
    // A bar without a price stores nothing and does not become the previous bar, so a swing
    // carries on across the gap.
    if (!price) continue;
    const Bar bar{i, *price, {high_.At(i).value_or(*price), low_.At(i).value_or(*price)}};
    if (previous && kind_.At(*previous)) {
      Continue(pass, bar, *previous);
    } else if (previous) {
      // An unchanged price begins a short swing.
      Begin(pass, bar, price > price_.At(*previous) ? kLong : kShort);
    }
    previous = i;
  }
}

// The acceleration takes the sign of the side, and the extreme starts at the bar's own high or low
// on that side.
OpPSAR::Swing OpPSAR::NewSwing(const Bar& bar, double side, double stop, double first_stop,
                               double closed_profit) const {
  return {side, stop, side * first_acceleration_, first_stop, bar.range.End(side), closed_profit, bar.price};
}

void OpPSAR::Begin(Pass& pass, const Bar& bar, double side) {
  StoreSwing(pass, bar.index, NewSwing(bar, side, bar.price, bar.range.End(-side), 0), bar.range, /*starts=*/true);
  StoreProfits(pass, bar.index, side, -round_trip_cost_, 0, -round_trip_cost_);
}

void OpPSAR::Continue(Pass& pass, const Bar& bar, RecordIndex previous) {
  Swing swing = SwingAt(previous);
  const double side = swing.side;
  const Zone zone = ZoneAt(bar);
  // The stop moves towards the previous bar's high or low, not towards the swing's extreme.
  const double target = (side == kLong ? high_ : low_).At(previous).value_or(bar.range.End(side));
  // The two signs cancel, so the factor is not negative: a long stop at 100, a previous high of
  // 110 and an acceleration of 0.02 give 100.2.
  double stop = swing.stop + (target - swing.stop) * (side * swing.acceleration);
  // The stop may not enter the zone, yet it never retreats either. For a long stop at 100 that
  // would move to 104, a zone bottom of 102 gives 102, and a bottom of 99 leaves it at 100.
  if (!no_clamp_) stop = Further(side, swing.stop, Further(-side, stop, zone.End(-side)));

  const double extreme = Further(side, swing.extreme, bar.range.End(side));
  const double trade_profit = side * (bar.price - swing.entry_price) - round_trip_cost_;
  const double profit = swing.closed_profit + trade_profit;
  // A long swing ends when the stop is above the price, a short one when it is below; equality
  // continues the swing.
  if (side * stop > side * bar.price) {
    // The opposite swing opens at this bar's price, with its stop at the furthest point the old
    // swing reached, this bar included.
    StoreSwing(pass, bar.index, NewSwing(bar, -side, extreme, extreme, profit), bar.range, /*starts=*/true);
    return StoreProfits(pass, bar.index, side, trade_profit, -round_trip_cost_, profit);
  }

  // This needs the old extreme, so swing.extreme may be replaced only afterwards.
  if (accelerates_every_bar_ || extreme != swing.extreme) {
    // The limit applies to the size, and the sign is then restored: -0.19 with a step of 0.02 and
    // a maximum of 0.2 becomes -0.2.
    swing.acceleration = side * std::min(side * swing.acceleration + acceleration_step_, most_acceleration_);
  }
  swing.stop = stop;
  swing.extreme = extreme;
  StoreSwing(pass, bar.index, swing, zone, /*starts=*/false);
  StoreProfits(pass, bar.index, side, trade_profit, 0, profit);
}

// The range of the last bars, which ends early at one, two or more back, that does not continue a swing.
OpPSAR::Zone OpPSAR::ZoneAt(const Bar& bar) const {
  Zone zone = bar.range;
  // An exclusion of 0 or 1 leaves just the bar's own range.
  for (int32_t back = 1; back < exclusion_; ++back) {
    const RecordIndex i = bar.index - back;
    zone = {std::max(zone.top, high_.At(i).value_or(zone.top)),
            std::min(zone.bottom, low_.At(i).value_or(zone.bottom))};
    // The bar that ends the search is already in the zone. A bar without a kind ends it too, since
    // an empty optional compares less than any number.
    if (back >= 2 && kind_.At(i) < kLongContinued) break;
  }
  return zone;
}

// Reads back what StoreSwing wrote, so a new member of Swing needs an output in both.
OpPSAR::Swing OpPSAR::SwingAt(RecordIndex i) const {
  const auto at = [i](const OutputField& field) { return field.At(i).value_or(0); };
  const double side = at(kind_) == kLongStart || at(kind_) == kLongContinued ? kLong : kShort;
  return {side, at(stop_), at(acceleration_), at(first_stop_), at(extreme_), at(closed_profit_), at(entry_price_)};
}

void OpPSAR::StoreSwing(Pass& pass, RecordIndex i, const Swing& swing, Zone zone, bool starts) {
  const bool is_long = swing.side == kLong;
  pass.Store(kind_, i, starts ? (is_long ? kLongStart : kShortStart) : (is_long ? kLongContinued : kShortContinued));
  pass.Store(stop_, i, swing.stop);
  pass.Store(acceleration_, i, swing.acceleration);
  pass.Store(first_stop_, i, swing.first_stop);
  pass.Store(extreme_, i, swing.extreme);
  pass.Store(closed_profit_, i, swing.closed_profit);
  pass.Store(entry_price_, i, swing.entry_price);
  pass.Store(zone_top_, i, zone.top);
  pass.Store(zone_bottom_, i, zone.bottom);
}

void OpPSAR::StoreProfits(Pass& pass, RecordIndex i, double side, double on_side, double on_other_side, double total) {
  pass.Store(long_profit_, i, side == kLong ? on_side : on_other_side);
  pass.Store(short_profit_, i, side == kLong ? on_other_side : on_side);
  pass.Store(profit_, i, total);
}

}  // namespace velmora
