#include "platform/version_resource.h"

#include "velmora/version.h"

namespace velmora {

std::optional<VersionResource> ReadVersionResource(const std::string&) { return std::nullopt; }

ProductVersion OwnProductVersion() {
  return {VELMORA_VERSION_MAJOR << 16 | VELMORA_VERSION_MINOR, VELMORA_VERSION_PATCH << 16};
}

}  // namespace velmora
