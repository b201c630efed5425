#include "client/requests/logon_upload.h"

#include "foundation/text.h"
#include "platform/process.h"

namespace velmora {
namespace {

std::string FormatVersion(const ProductVersion& version) {
  return Format("%d,%d,%d,%d", version.most >> 16, version.most & 0xFFFF, version.least >> 16, version.least & 0xFFFF);
}

std::string Line(std::string_view element, std::string_view content) {
  return Format("<%s>%s</%s>\r\n", element, content, element);
}

}  // namespace

LogonUploadInfo GatherLogonUploadInfo(std::string_view user_name, ProductVersion library_version) {
  const std::string host_path = HostProgramPath();
  return {host_path, ReadVersionResource(host_path).value_or(VersionResource{}), std::string(user_name),
          library_version};
}

std::string FormatLogonUpload(const LogonUploadInfo& info) {
  std::string text = "LOGON UPLOAD INFO VERSION 1.0\r\n";
  text += Line("FileName", info.host_path);
  text += Line("ProductVer", FormatVersion(info.host.product_version));
  text += Line("ProductName", info.host.product_name);
  text += Line("CompanyName", info.host.company_name);
  text += Line("UserName", info.user_name);
  text += Line("VelmoraClient", FormatVersion(info.library_version));
  return text;
}

}  // namespace velmora
