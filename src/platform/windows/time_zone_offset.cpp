#include "platform/time_zone_offset.h"

#include "platform/windows/file_time.h"

namespace velmora {

int32_t SystemLocalOffset(UnixTime moment) {
  FILETIME time = ToFileTime(moment);
  SYSTEMTIME utc;
  SYSTEMTIME local;
  const bool converted = FileTimeToSystemTime(&time, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) &&
                         SystemTimeToFileTime(&local, &time);
  return converted ? static_cast<int32_t>(ToUnixTime(time) - moment) : 0;
}

}  // namespace velmora
