#pragma once

#include "indicators/frame/op_indicator.h"
#include "operators/data/snapshot/snapshot_input.h"

namespace velmora {

// FTC(symbol, percent, offset, smaller percent): the price ranges of the latest bars in which those parts of the
// symbol's float have changed hands. For daily and longer bars only.
class OpFTC final : public OpIndicator {
 public:
  using OpIndicator::OpIndicator;

  bool Start() override;
  void OnReleased() override { snapshot_.Close(); }

 private:
  struct Channel {
    int32_t percent = 0;
    OutputField upper, middle, lower, bars;
  };

  struct Turnover {
    double high = 0;
    double low = 0;
    int32_t bars = 0;
    RecordIndex first = 0;
  };

  Definition Define(Arguments& arguments) override;
  std::string Title(std::string_view input) const override;
  void Compute(Pass& pass) override;

  double AwaitFloat() const;
  std::optional<Turnover> FindTurnover(const Channel& channel, RecordIndex i, RecordIndex first) const;

  int32_t offset_ = 0;
  double float_ = 0;  // In shares, as the snapshot had it at the start.
  SnapshotInput snapshot_{*this};
  InputField high_, low_, volume_;
  Channel whole_, part_;
};

}  // namespace velmora
