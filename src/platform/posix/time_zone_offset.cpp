#include "platform/time_zone_offset.h"

#include <ctime>

namespace velmora {

int32_t SystemLocalOffset(UnixTime moment) {
  const auto time = static_cast<std::time_t>(moment);
  std::tm local{};
  return localtime_r(&time, &local) ? static_cast<int32_t>(local.tm_gmtoff) : 0;
}

}  // namespace velmora
