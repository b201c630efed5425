#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The number with which the system explains the latest failed call of this thread: errno, or GetLastError(). Read it
// straight after the call, before anything else can fail.
uint32_t LastSystemError();

// The system's own words for such a number, without a closing full stop, e.g. "Permission denied".
std::string DescribeSystemError(uint32_t code);

}  // namespace velmora
