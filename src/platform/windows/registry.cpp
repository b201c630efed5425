#include "platform/registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace velmora {

std::optional<uint32_t> ReadUserRegistryNumber(const std::string& key, const std::string& value_name) {
  const auto query = [&](void* data, DWORD& size) {
    return RegGetValueA(HKEY_CURRENT_USER, key.c_str(), value_name.c_str(), RRF_RT_REG_DWORD | RRF_RT_REG_BINARY,
                        nullptr, data, &size) == ERROR_SUCCESS &&
           size >= sizeof(uint32_t);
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
