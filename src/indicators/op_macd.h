#pragma once

#include "indicators/frame/op_indicator.h"

namespace velmora {

// NAME(input, field, first length, second length, signal length[, simple]): the distance between two averages of a
// field, and the average of that distance. The averages are exponential unless `simple` is set.
class AverageDistance : public OpIndicator {
 protected:
  enum class Measure { kDifference, kPercentage };

  AverageDistance(const OpContext& context, std::string_view name, Measure measure)
      : OpIndicator(context), name_(name), measure_(measure) {}

 private:
  Definition Define(Arguments& arguments) final;
  std::string Title(std::string_view input) const final;
  void Compute(Pass& pass) final { simple_ ? ComputeSimple(pass) : ComputeExponential(pass); }
  void ComputeExponential(Pass& pass);
  void ComputeSimple(Pass& pass);
  double Distance(double first, double second) const;

  const std::string_view name_;
  const Measure measure_;
  int32_t first_length_ = 0;
  int32_t second_length_ = 0;
  int32_t signal_length_ = 0;
  bool simple_ = false;
  InputField value_;
  OutputField first_;
  OutputField second_;
  OutputField distance_;
  OutputField signal_;
  OutputField gap_;
};

class OpMACD final : public AverageDistance {
 public:
  explicit OpMACD(const OpContext& context) : AverageDistance(context, "MACD", Measure::kDifference) {}
};

class OpPPO final : public AverageDistance {
 public:
  explicit OpPPO(const OpContext& context) : AverageDistance(context, "PPO", Measure::kPercentage) {}
};

}  // namespace velmora
