#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// Four 16-bit numbers, two to a word: 1.2.3.4 is {0x00010002, 0x00030004}.
struct ProductVersion {
  uint32_t most = 0;
  uint32_t least = 0;

  bool operator==(const ProductVersion&) const = default;
};

struct VersionResource {
  ProductVersion product_version;
  std::string product_name;
  std::string company_name;
};

// What a program or library file says of itself. Nothing when it says nothing, and on systems without such resources.
std::optional<VersionResource> ReadVersionResource(const std::string& path);

// The version of this library; zero when it cannot be told.
ProductVersion OwnProductVersion();

}  // namespace velmora
