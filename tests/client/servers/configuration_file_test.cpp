#include "client/servers/configuration_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/text.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "support/faulty_files.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Operation = FaultyFiles::Operation;
using testing::UnorderedElementsAre;

// The start of the next run removes such drafts by this very name, once their writer has ended.
TEST(ConfigurationFileTest, ADraftThatCannotTakeTheFilesPlaceBearsTheMarkAndTheWritersNumber) {
  TempFolder folder;
  folder.Write("VelmoraClient.ini", "User=alice\n");
  const ConfigurationFile file(folder.path());
  FaultyFiles files;
  files.FailWhen([](Operation operation, const std::string&) {
    return operation == Operation::kRename || operation == Operation::kRemove;
  });
  file.BackUp();
  EXPECT_FALSE(file.Write({}));

  const uint32_t writer = CurrentProcessNumber();
  EXPECT_THAT(Files().List(folder.path()),
              UnorderedElementsAre("VelmoraClient.ini", Format("VelmoraClient.ini.~draft-%u", writer),
                                   Format("VelmoraClient.ini.BAK.~draft-%u", writer)));
}

}  // namespace
}  // namespace velmora
