#pragma once

#include <string>
#include <string_view>

#include "platform/version_resource.h"

namespace velmora {

// What the client can tell the network's operator about the program that hosts it.
struct LogonUploadInfo {
  std::string host_path;
  VersionResource host;
  std::string user_name;
  ProductVersion library_version;
};

// Reads what the host's file says of itself.
LogonUploadInfo GatherLogonUploadInfo(std::string_view user_name, ProductVersion library_version);

std::string FormatLogonUpload(const LogonUploadInfo& info);

}  // namespace velmora
