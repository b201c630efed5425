#include "web/web_result.h"

#include <iterator>
#include <string_view>

#include "foundation/text.h"

namespace velmora {
namespace {

constexpr std::string_view kErrorTexts[] = {
    "Successful", "Invalid URL", "Invalid parameter", "Connection failed",
    "Timed out",  "Not found",   "Not authorized",    "Disk/file error",
};

constexpr struct {
  int status;
  std::string_view text;
} kStatusTexts[] = {
    {200, "OK, request succeeded"},
    {201, "OK, new resource created."},
    {202, "Request accepted but processing not completed."},
    {204, "OK, but no content to return."},
    {301, "Requested resource has been assigned a new permanent URL."},
    {302, "Requested resource resides temporarily under a different URL."},
    {304, "Document has not been modified."},
    {400, "Bad request."},
    {401, "Unauthorized; request requires user authentication."},
    {403, "Forbidden for unspecified reason."},
    {404, "Not Found."},
    {407, "Unauthorized; reject by proxy server."},
    {500, "Internal server error."},
    {501, "Not implemented."},
    {502, "Bad gateway; invalid response from gateway or upstream server."},
    {503, "Service temporarily unavailable."},
};

}  // namespace

std::string ErrorText(WebError error) {
  const auto index = static_cast<size_t>(error);
  return index < std::size(kErrorTexts) ? std::string(kErrorTexts[index]) : Format("CRobotInternet error %d", error);
}

std::string StatusText(int status) {
  for (const auto& row : kStatusTexts) {
    if (row.status == status) return std::string(row.text);
  }
  return Format("Error %d", status);
}

}  // namespace velmora
