#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// ZIG(input, high field, low field, length, alternate): the bars that are the highest or the lowest of their
// neighbours. A bar near the end is judged against the bars that exist, so the newest swing point may still move.
class OpZIG final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

 private:
  // Lows are highs turned upside down.
  struct Side {
    std::optional<double> Height(RecordIndex i) const {
      const auto value = input.At(i);
      return value ? std::optional(*value * direction) : std::nullopt;
    }

    double direction;
    InputField input;
    OutputField output;
  };
  using Points = ESet<RecordIndex>;

  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;
  RecordRange Affected(RecordRange changed) const override;

  bool IsSwing(const Side& side, RecordIndex i) const;
  Points FindSwings(const Side& side, RecordRange range) const;
  static void Separate(const Points& points, Points& opposites, const Side& opposite_side);

  int32_t length_ = 0;
  bool alternates_ = false;
  Side highs_{1};
  Side lows_{-1};
};

}  // namespace velmora
