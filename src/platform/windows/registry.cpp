#include "platform/registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace velmora {

std::optional<uint32_t> ReadUserRegistryNumber(const std::string& key, const std::string& value_name) {
  const auto query = [&](void* data, DWORD& size) {
    DWORD type = REG_NONE;
    const LSTATUS status =
        RegGetValueA(HKEY_CURRENT_USER, key.c_str(), value_name.c_str(), RRF_RT_ANY, &type, data, &size);
    return status == ERROR_SUCCESS && (type == REG_DWORD || type == REG_BINARY) && size >= sizeof(uint32_t);
  };
  DWORD size = 0;
  if (!query(nullptr, size)) return std::nullopt;
  std::vector<uint8_t> data(size);
  if (!query(data.data(), size)) return std::nullopt;
  uint32_t number;
  std::memcpy(&number, data.data(), sizeof number);
  return number;
}

}  // namespace velmora
