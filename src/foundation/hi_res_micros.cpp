/*
 * Scales the performance counter by whole-number division. At 3579545 counts a second the divisor
 * is 3, so the result runs about a fifth fast.
 */
#include "foundation/hi_res_micros.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/performance_counter.h"

namespace velmora {

uint32_t HiResMicros() {
  // Worked out once, so a warning from here appears at most once.
  static const uint32_t divisor = CountsPerMicrosecond(PerformanceFrequency());
  return static_cast<uint32_t>(PerformanceCount() / divisor);
}

uint32_t CountsPerMicrosecond(uint64_t frequency) {
  if (frequency <= UINT32_MAX) return std::max(static_cast<uint32_t>(frequency / 1'000'000), uint32_t{1});
  ShowMessageBox("Warning",
                 "High resolution timer counts too quickly for single-width arithmetic. Use LARGEINT SDK sample.",
                 DialogStyle::kWarning);
  return 1;
}

}  // namespace velmora
