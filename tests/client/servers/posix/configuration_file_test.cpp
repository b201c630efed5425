#include "client/servers/configuration_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace velmora {
namespace {

TEST(ConfigurationFileTest, OnlyTheOwnerCanReadTheFileAndItsBackup) {
  using std::filesystem::perms;
  TempFolder folder;
  std::filesystem::permissions(folder.Write("VelmoraClient.ini", "User=alice\n"), perms::all);
  const ConfigurationFile file(folder.path());
  file.BackUp();
  ASSERT_TRUE(file.Write({}));
  for (const char* name : {"VelmoraClient.ini", "VelmoraClient.ini.BAK"}) {
    EXPECT_EQ(std::filesystem::status(folder.PathOf(name)).permissions(), perms::owner_read | perms::owner_write);
  }
}

}  // namespace
}  // namespace velmora
