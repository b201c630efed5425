#include "platform/system_error.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "platform/path.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

TEST(SystemErrorTest, GivesTheSystemsOwnWordsForAFailedWrite) {
  const TempFolder folder;
  folder.Write("taken", "");
  const struct {
    std::string path;
    OpenMode mode;
    std::string_view reason;
  } cases[] = {
      {JoinPath(folder.PathOf("missing"), "file"), OpenMode::kCreate, "No such file or directory"},
      {folder.path(), OpenMode::kUpdate, "Is a directory"},
      {folder.PathOf("taken"), OpenMode::kCreateNew, "File exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_FALSE(File::Open(c.path, c.mode));
    EXPECT_EQ(Files().TakeWriteFailure().value_or(WriteFailure{}).reason, c.reason);
  }
  EXPECT_EQ(DescribeSystemError(28), "No space left on device");
}

}  // namespace
}  // namespace velmora
