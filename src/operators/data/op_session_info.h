#pragma once

#include <cstdint>
#include <memory>

#include "operators/framework/input_series.h"
#include "operators/framework/interval_stepper.h"
#include "operators/framework/op_series_base.h"

namespace velmora {

// The time axis of all bar series of one interval: when each bar opens and closes. It computes its records on demand
// and is never released. Record 0 is the bar that holds the anchor time of the first request.
class OpSessionInfo final : public OpSeriesBase {
 public:
  using OpSeriesBase::OpSeriesBase;

  std::weak_ordering Compare(const OpBase& other) const override;
  bool Start() override;

  TimeIndex GetIndex(ETime time) const override { return axis_.FindIndex(time); }
  std::optional<ETime> GetETime(RecordIndex i, WhichTime which) const override { return axis_.ReadTime(i, which); }

 private:
  RangeResult UpdateRange(RecordRange range) override;
  bool ComputeBar(RecordIndex index);

  std::unique_ptr<IntervalStepper> stepper_;
  InputSeries axis_{*this};
  Field<ETime> close_time_;
  Field<ETime> open_time_;
  Field<ETime> from_open_;
  Field<uint16_t> info_;
};

}  // namespace velmora
