#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// PSAR(input, field, start, step, maximum, exclusion, no clamp, accelerate every bar, trade cost): a parabolic
// stop-and-reverse system, with the account of its trades. Its whole state stands in the outputs of each bar.
class OpPSAR final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  // A side is 1 for long and -1 for short; the two mirror each other.
  struct Zone {
    double End(double side) const { return side > 0 ? top : bottom; }

    double top;
    double bottom;
  };

  struct Bar {
    RecordIndex index;
    double price;  // Every trade is filled at it.
    Zone range;
  };

  struct Swing {
    double side;
    double stop;
    double acceleration;  // Negative while short.
    double first_stop;
    double extreme;
    double closed_profit;
    double entry_price;
  };

  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  void Begin(Pass& pass, const Bar& bar, double side);
  void Continue(Pass& pass, const Bar& bar, RecordIndex previous);
  Swing NewSwing(const Bar& bar, double side, double stop, double first_stop, double closed_profit) const;
  Zone ZoneAt(const Bar& bar) const;
  Swing SwingAt(RecordIndex i) const;
  void StoreSwing(Pass& pass, RecordIndex i, const Swing& swing, Zone zone, bool starts);
  void StoreProfits(Pass& pass, RecordIndex i, double side, double on_side, double on_other_side, double total);

  double first_acceleration_ = 0;
  double acceleration_step_ = 0;
  double most_acceleration_ = 0;
  int32_t exclusion_ = 0;
  bool no_clamp_ = false;
  bool accelerates_every_bar_ = false;
  double round_trip_cost_ = 0;
  InputField price_, high_, low_;
  OutputField stop_, acceleration_, first_stop_, extreme_, zone_top_, zone_bottom_;
  OutputField closed_profit_, long_profit_, short_profit_, profit_, entry_price_, kind_;
};

}  // namespace velmora
