/*
 * Looks up the product version, product name and company name in a module's version resource.
 * ReadVersionResource loads the resource into a byte vector, and the lookups return pointers into
 * that vector, so the results are copied out before it goes. OwnProductVersion finds the library
 * among the loaded modules and passes its path to the same reader.
 */
#include "platform/version_resource.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace velmora {
namespace {

// Null when the path is missing or its value is shorter than a T.
template <typename T>
const T* FindValue(const std::vector<uint8_t>& resource, const char* path) {
  void* value = nullptr;
  UINT size = 0;
  const bool found = VerQueryValueA(resource.data(), path, &value, &size) && size >= sizeof(T);
  return found ? static_cast<const T*>(value) : nullptr;
}

// In the resource's first language.
std::string FindText(const std::vector<uint8_t>& resource, const char* name) {
  struct Translation {
    WORD language;
    WORD code_page;
  };
  const auto* translation = FindValue<Translation>(resource, "\\VarFileInfo\\Translation");
  if (!translation) return {};
  // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductName.
  char path[64];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation->language, translation->code_page,
                name);
  const char* text = FindValue<char>(resource, path);
  return text ? text : "";
}

HMODULE FindOwnModule() {
  const HMODULE module = GetModuleHandleA("VelmoraClient.dll");
  return module ? module : GetModuleHandleA("VelmoraClientD.dll");
}

}  // namespace

std::optional<VersionResource> ReadVersionResource(const std::string& path) {
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  std::vector<uint8_t> resource(size);
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, resource.data())) return std::nullopt;
  const auto* fixed = FindValue<VS_FIXEDFILEINFO>(resource, "\\");
  if (!fixed) return std::nullopt;
  return VersionResource{{fixed->dwProductVersionMS, fixed->dwProductVersionLS},
                         FindText(resource, "ProductName"),
                         FindText(resource, "CompanyName")};
}

ProductVersion OwnProductVersion() {
  const HMODULE module = FindOwnModule();
  // One byte longer than the length passed below and zeroed, so the path stays terminated even if
  // the call fills that length.
  char path[MAX_PATH + 1] = {};
  if (!module || !GetModuleFileNameA(module, path, MAX_PATH)) return {};
  const auto resource = ReadVersionResource(path);
  return resource ? resource->product_version : ProductVersion{};
}

}  // namespace velmora
