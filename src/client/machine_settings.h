#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// What the user's registry and "VelmoraClient2.ini" say. Neither is ever written by the library.
struct MachineSettings {
  uint32_t price_conversion = 0;
  std::optional<uint32_t> tick_period;
};

// The file wins over the registry.
MachineSettings ReadMachineSettings(const std::string& host_folder);

}  // namespace velmora
