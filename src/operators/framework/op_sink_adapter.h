#pragma once

#include <cstdint>

#include "operators/framework/op_series_base.h"
#include "velmora/trecord_set.h"

namespace velmora {

// The sink of an input set. It turns what the set reports into calls of the operator that owns the input.
class OpSinkAdapter final : public ITRecSetSink {
 public:
  OpSinkAdapter(OpSeriesBase& owner, OpInput& input) : owner_(owner), input_(input) {}

  void OnNotify(TRecordSet* /*set*/, Kind kind, int32_t a, int32_t b) override {
    if (kind == kChanged) owner_.Recalc(input_, {a, b});
    if (kind == kComplete) owner_.OnInputRequestDone(input_);
  }
  // A host's sink never hears of this: its window just ends earlier.
  void OnTrimmedBack(RecordIndex last) { owner_.OnInputTrimmed(input_, last); }

 private:
  OpSeriesBase& owner_;
  OpInput& input_;
};

}  // namespace velmora
