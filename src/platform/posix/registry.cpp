#include "platform/registry.h"

namespace velmora {

std::optional<uint32_t> ReadUserRegistryNumber(const std::string&, const std::string&) { return std::nullopt; }

}  // namespace velmora
