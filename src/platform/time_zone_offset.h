#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace velmora {

// The operating system's answer behind `Clock::LocalOffset`; 0 when it has none.
int32_t SystemLocalOffset(UnixTime moment);

}  // namespace velmora
