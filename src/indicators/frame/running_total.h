#pragma once

#include <cstdint>
#include <optional>

#include "indicators/frame/pass.h"

namespace velmora {

// Keeps a total over the bars that have a close and all `others`. step(total, i, previous close) gives the next total,
// which deliberately wraps at 32 bits. A bar that follows no close, or one of 0, gets no value.
template <typename Step, typename... Others>
void KeepRunningTotal(Pass& pass, OutputField& output, const InputField& close, Step step, const Others&... others) {
  const auto seed = pass.Previous(pass.range().first, close, others...);
  int32_t previous_close = seed ? close.IntegerAt(*seed).value_or(0) : 0;
  auto total = static_cast<int32_t>(pass.ValueBefore(pass.range().first, output).value_or(0));
  for (const RecordIndex i : pass.range()) {
    const auto this_close = close.IntegerAt(i);
    if (!this_close || !(others.IntegerAt(i) && ...)) continue;
    if (previous_close != 0) {
      total = static_cast<int32_t>(step(total, i, previous_close));
      pass.Store(output, i, total);
    }
    previous_close = *this_close;
  }
}

}  // namespace velmora
