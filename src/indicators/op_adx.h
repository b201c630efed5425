/*
 * Declares an indicator whose stored outputs double as the state from which its next pass
 * continues.
 */
#pragma once

#include "indicators/frame/op_indicator.h"
#include "indicators/frame/true_range.h"

namespace velmora {

// ADX(input, length, index length): the directional indicators and their average directional index.
class OpADX final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  // Holds either one bar's movement, where at most one of up and down is above 0, or the smoothed
  // sums of many.
  struct Movement {
    double range = 0;
    double up = 0;
    double down = 0;
  };

  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  std::optional<Movement> MovementAt(RecordIndex i) const;
  Movement SumsAt(RecordIndex i) const;

  int32_t length_ = 0;
  int32_t index_length_ = 0;
  TrueRanges ranges_;
  // The range sum is an output because SumsAt needs it to turn percentages back into sums.
  OutputField index_, plus_, minus_, range_sum_;
};

}  // namespace velmora
