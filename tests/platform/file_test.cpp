#include "platform/file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <tuple>

#include "platform/path.h"
#include "platform/process.h"
#include "support/faulty_files.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

TEST(FileTest, OpenModesTreatExistingAndMissingFilesAsNamed) {
  const struct {
    OpenMode mode;
    bool creates;
    std::optional<uint64_t> size_of_existing;
  } cases[] = {
      {OpenMode::kRead, false, 3},  {OpenMode::kUpdate, false, 3},       {OpenMode::kOpenOrCreate, true, 3},
      {OpenMode::kCreate, true, 0}, {OpenMode::kCreatePrivate, true, 0}, {OpenMode::kCreateNew, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const TempFolder folder;
    EXPECT_EQ(File::Open(folder.Write("old", "abc"), c.mode).Size(), c.size_of_existing);
    EXPECT_EQ(static_cast<bool>(File::Open(folder.PathOf("new"), c.mode)), c.creates);
    EXPECT_EQ(ReadFileText(folder.PathOf("new")).has_value(), c.creates);
    EXPECT_FALSE(File::Open(folder.path(), c.mode));
  }
}

TEST(FileTest, ReadsShortAtTheEndAndGrowsWithZeros) {
  const TempFolder folder;
  File file = File::Open(folder.Write("f", "ab\r\n"), OpenMode::kUpdate);
  ASSERT_TRUE(file.Resize(6) && file.SeekToEnd() && file.Write("z"));
  uint8_t bytes[8] = {};
  EXPECT_EQ(file.ReadAt(2, bytes), 5u);
  EXPECT_THAT(bytes, testing::ElementsAre('\r', '\n', 0, 0, 'z', 0, 0, 0));
  EXPECT_EQ(file.ReadAt(100, bytes), 0u);
  EXPECT_FALSE(file.ReadExactlyAt(0, bytes));
  EXPECT_FALSE(File::Open(folder.PathOf("f"), OpenMode::kRead).Write("x"));
}

TEST(FileTest, CopiesWithTheTimeAndRenamesOverAnExistingFile) {
  const TempFolder folder;
  const std::string content(200'000, 'x');
  ASSERT_TRUE(Files().SetModified(folder.Write("a", content), 1'000'000'000));
  ASSERT_TRUE(CopyWholeFile(folder.PathOf("a"), folder.PathOf("b")));
  ASSERT_TRUE(Files().Rename(folder.PathOf("b"), folder.Write("c", "old")));
  EXPECT_FALSE(CopyWholeFile(folder.PathOf("missing"), folder.PathOf("c")));
  EXPECT_EQ(folder.ReadText("c"), content);
  EXPECT_EQ(Files().Describe(folder.PathOf("c"))->modified, 1'000'000'000);
  EXPECT_THAT(Files().List(folder.path()), testing::UnorderedElementsAre("a", "c"));

  FaultyFiles files;
  files.Fail(FaultyFiles::Operation::kRead);
  EXPECT_FALSE(CopyWholeFile(folder.PathOf("a"), folder.PathOf("d")));
}

TEST(FileTest, NotesWhyAWriteFailedOnItsOwnThreadUntilTaken) {
  const TempFolder folder;
  const std::string missing = folder.PathOf("missing");
  std::ignore = Files().TakeWriteFailure();
  EXPECT_FALSE(File::Open(folder.PathOf("absent"), OpenMode::kRead));
  EXPECT_FALSE(Files().Remove(folder.PathOf("absent")));
  EXPECT_FALSE(Files().TakeWriteFailure()) << "reads and removals are not noted";

  const struct {
    std::function<bool()> fails;
    std::string_view file_name;
  } cases[] = {
      {[&] { return static_cast<bool>(File::Open(JoinPath(missing, "created"), OpenMode::kCreate)); }, "created"},
      {[&] { return Files().Rename(folder.PathOf("absent"), JoinPath(missing, "renamed")); }, "renamed"},
      {[&] { return Files().MakeFolder(JoinPath(missing, "folder") + kPathSeparator); }, "folder"},
      {[&] { return Files().MakeFolder(folder.Write("taken", "")); }, "taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_name);
    ASSERT_FALSE(c.fails());
    std::thread([] { EXPECT_FALSE(Files().TakeWriteFailure()); }).join();
    const auto failure = Files().TakeWriteFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file_name, c.file_name);
    EXPECT_FALSE(failure->reason.empty() || failure->reason.ends_with('.')) << failure->reason;
    EXPECT_FALSE(Files().TakeWriteFailure());
  }
  EXPECT_TRUE(Files().MakeFolder(folder.path()));
  EXPECT_FALSE(Files().TakeWriteFailure()) << "a folder that is there is no failure";
}

// Else a store that fails without a note, at a read say, would be told an older failure's reason.
TEST(FileTest, ForgetsAFailedWriteWhenTheNextWriteSucceeds) {
  const TempFolder folder;
  ASSERT_FALSE(File::Open(JoinPath(folder.PathOf("missing"), "created"), OpenMode::kUpdate));
  ASSERT_TRUE(File::Open(folder.PathOf("made"), OpenMode::kCreate));
  EXPECT_FALSE(Files().TakeWriteFailure());
}

TEST(PathTest, SplitsAndJoinsTheHostsOwnPath) {
  const std::string program = HostProgramPath();
  EXPECT_TRUE(Files().Exists(program));
  EXPECT_TRUE(FileNameOf(program).starts_with("platform_tests"));
  EXPECT_EQ(JoinPath(HostFolder(), FileNameOf(program)), program);
  EXPECT_EQ(JoinPath("a", "b"), ToNativePath("a\\b"));
  EXPECT_EQ(JoinPath("", "b"), "b");
}

}  // namespace
}  // namespace velmora
