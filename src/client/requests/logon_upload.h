#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

// What the client can tell the network's operator about the program that hosts it.
struct LogonUploadInfo {
  using Version = std::array<uint16_t, 4>;

  std::string host_path;
  Version host_version{};
  std::string product_name;
  std::string company_name;
  std::string user_name;
  Version library_version{};
};

std::string FormatLogonUpload(const LogonUploadInfo& info);

}  // namespace velmora
