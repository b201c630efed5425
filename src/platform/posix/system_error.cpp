#include "platform/system_error.h"

#include <cerrno>
#include <system_error>

namespace velmora {

uint32_t LastSystemError() { return static_cast<uint32_t>(errno); }

std::string DescribeSystemError(uint32_t code) { return std::generic_category().message(static_cast<int>(code)); }

}  // namespace velmora
