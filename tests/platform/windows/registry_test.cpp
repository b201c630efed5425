#include "platform/registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/version_resource.h"

namespace velmora {
namespace {

TEST(RegistryTest, ReadsNumbersOfFourBytesOrMore) {
  constexpr char kKey[] = "Software\\VelmoraClientTests";
  constexpr uint8_t kBytes[] = {1, 2, 0, 0, 9, 0};
  const auto stored_as = [&](DWORD type, DWORD size) {
    EXPECT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "Value", type, kBytes, size), ERROR_SUCCESS);
    return ReadUserRegistryNumber(kKey, "Value");
  };
  EXPECT_EQ(stored_as(REG_DWORD, 4), 0x0201u);
  EXPECT_EQ(stored_as(REG_BINARY, 6), 0x0201u);
  EXPECT_EQ(stored_as(REG_BINARY, 3), std::nullopt);
  EXPECT_EQ(stored_as(REG_SZ, 6), std::nullopt);
  RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  EXPECT_EQ(ReadUserRegistryNumber(kKey, "Value"), std::nullopt);
}

TEST(VersionResourceTest, ReadsASystemLibrary) {
  const auto resource = ReadVersionResource("kernel32.dll");
  ASSERT_TRUE(resource);
  EXPECT_GE(resource->product_version.most >> 16, 5u);
  EXPECT_NE(resource->product_name, "");
  EXPECT_NE(resource->company_name, "");
  EXPECT_FALSE(ReadVersionResource("no such file.dll"));
}

}  // namespace
}  // namespace velmora
