/*
 * Checks what the client does with the files in the host's folder when storing them fails, and
 * which leftovers it removes at the start. FaultyFiles makes chosen operations fail below that
 * folder, and the client reports each failure as a status text beginning with "Cannot store ". The
 * tests collect those texts, which arrive on another thread, so they wait for them before
 * comparing. The last two tests put files in place before Start and then look at which ones
 * survived.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <string_view>
#include <thread>
#include <tuple>

#include "platform/path.h"
#include "platform/process.h"
#include "session_fixture.h"
#include "support/faulty_files.h"

namespace velmora {
namespace {

using Operation = FaultyFiles::Operation;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Ten minutes in milliseconds. Letting this time pass makes the client save its .DAT files, which
// the full-disk test, with no such wait, does not see.
constexpr Millis kSavePeriod = 600'000;

// Beyond the largest process number that Linux gives, and no multiple of 4 as Windows gives.
constexpr uint32_t kEndedProcess = 4'194'305;

class HostFilesTest : public SessionFixture {
 protected:
  // The host folder and all below it.
  void FailInHostFolder(std::vector<Operation> failing, std::string reason) {
    files.GiveReason(std::move(reason));
    // The rule is kept and asked for later operations, so it holds its own copy of the list.
    files.FailWhen([this, failing](Operation operation, const std::string& path) {
      // The prefix matches the folder itself as well as the paths below it, so creating TEMP can
      // fail too.
      return std::ranges::count(failing, operation) > 0 && path.starts_with(folder.path());
    });
  }

  // Filters a copy of the status texts, so the recorded ones stay as they are for other checks.
  std::vector<std::string> Complaints() const {
    auto texts = status.All();
    std::erase_if(texts, [](const std::string& text) { return !text.starts_with("Cannot store "); });
    return texts;
  }

  // They come from the dispatch thread, soon after the failure.
  std::vector<std::string> AwaitComplaints(size_t count) const {
    // A timeout is ignored here on purpose: the caller then compares the shorter list, and its
    // failure shows which texts are missing.
    std::ignore = Eventually([&] { return Complaints().size() >= count; });
    return Complaints();
  }

  // Answers the client's requests for its four reference files with tiny contents, then waits
  // until they have been dealt with.
  void ServeReferenceFiles() {
    router::ServeReferenceFiles(router, {"1,Mining\n", "=18010101{62[8:00,17:00,1]}\n", "20000301\n", "X=Y\n"});
    Settle();
  }

  FaultyFiles files;
};

TEST_F(HostFilesTest, TellsOnceOfEachFileThatAReadOnlyFolderCannotStore) {
  FailInHostFolder({Operation::kCreate, Operation::kWrite, Operation::kRename}, "Permission denied");
  LogOn();
  ServeReferenceFiles();
  PassTime(kSavePeriod);
  DropConnection();
  // The second round repeats the logon, the files and the timed save on the same client. Every
  // failure happens again, but the total below must not grow.
  LogOn();
  ServeReferenceFiles();
  PassTime(kSavePeriod);

  // Thirteen texts: one for the folder TEMP and one for each of twelve files. Their order is not
  // fixed.
  EXPECT_THAT(AwaitComplaints(13),
              UnorderedElementsAre(
                  "Cannot store TEMP: Permission denied", "Cannot store VelmoraClient.ini.BAK: Permission denied",
                  "Cannot store VelmoraClient.ini: Permission denied", "Cannot store IndCodes.inf: Permission denied",
                  "Cannot store MktHours.inf: Permission denied", "Cannot store CorpActs.inf: Permission denied",
                  "Cannot store CompSyms2.inf: Permission denied", "Cannot store Aliases.KEY: Permission denied",
                  "Cannot store Delay.DAT: Permission denied", "Cannot store Perms.DAT: Permission denied",
                  "Cannot store SymNames.DAT: Permission denied", "Cannot store AmbSyms.DAT: Permission denied",
                  Format("Cannot store %u.KEY: Permission denied", router::kDefaultAccount)));
  EXPECT_EQ(status.Count("Ready."), 0u);

  // The next session tells again.
  client().Disconnect();
  // The same text was recorded in the first session, and without clearing, that old one could
  // satisfy the wait below.
  status.Clear();
  LogOn();
  ServeReferenceFiles();
  EXPECT_TRUE(status.Await("Cannot store MktHours.inf: Permission denied"));
}

TEST_F(HostFilesTest, TellsWhatAFullDiskCannotStore) {
  // Only writing fails, so the folder TEMP can still be made and is missing from the complaints.
  FailInHostFolder({Operation::kWrite}, "No space left on device");
  LogOn();
  ServeReferenceFiles();
  EXPECT_THAT(AwaitComplaints(6), UnorderedElementsAre("Cannot store VelmoraClient.ini.BAK: No space left on device",
                                                       "Cannot store VelmoraClient.ini: No space left on device",
                                                       "Cannot store IndCodes.inf: No space left on device",
                                                       "Cannot store MktHours.inf: No space left on device",
                                                       "Cannot store CorpActs.inf: No space left on device",
                                                       "Cannot store CompSyms2.inf: No space left on device"));
  // A failed write leaves no draft or half-written file behind, and VelmoraClient.ini is still
  // there although storing it failed.
  EXPECT_THAT(files.List(folder.path()), UnorderedElementsAre("VelmoraClient.ini", "TEMP"));

  files.Heal();
  // After a new logon the reference files are served again and can now be stored, so the client
  // becomes ready.
  DropConnection();
  LogOn();
  ServeReferenceFiles();
  EXPECT_TRUE(status.Await("Ready."));
}

// A file fails to be stored under its owner's lock, where a host that called back into the library would hang.
TEST_F(HostFilesTest, TellsWhenTheLibraryHoldsNoLockOfAFile) {
  const std::thread::id host = std::this_thread::get_id();
  // Atomic because the status callback may run on another thread than the check at the end.
  std::atomic<bool> told_on_host_thread = false;
  status.on_status_text = [&](const char* text) {
    const bool complaint = std::string_view(text).starts_with("Cannot store ");
    if (complaint && std::this_thread::get_id() == host) told_on_host_thread = true;
  };
  FailInHostFolder({Operation::kCreate}, "Permission denied");
  LogOn();  // Creating the folder "TEMP" fails on this thread.
  EXPECT_TRUE(status.Await("Cannot store TEMP: Permission denied"));
  // This means something only after the wait above, since before the first complaint the flag is
  // false in any case.
  EXPECT_FALSE(told_on_host_thread);
}

// The counterpart of the failing runs: the same steps with nothing made to fail, including a timed
// save, a lost connection and a disconnect, must give no complaint.
TEST_F(HostFilesTest, ANormalRunTellsOfNoFile) {
  BecomeReady();
  PassTime(kSavePeriod);
  DropConnection();
  client().Disconnect();
  EXPECT_THAT(Complaints(), IsEmpty());
}

TEST_F(HostFilesTest, TheStartRemovesWhatAKilledHostLeftButNothingThatALiveOneWrites) {
  // Builds names such as "VelmoraClient.ini.~draft-4194305", where the number is the process that
  // was writing the file.
  const auto draft = [](std::string_view file, uint32_t process) { return Format("%s.~draft-%u", file, process); };
  // The test's own process is certain to be running, so files with its number must count as in
  // use.
  const uint32_t alive = CurrentProcessNumber();
  const std::vector<std::string> left = {draft("VelmoraClient.ini", kEndedProcess),
                                         draft("VelmoraClient.ini.BAK", kEndedProcess), "Old.inf.ETEMP",
                                         ToNativePath(Format("TEMP/OPT%u-7", kEndedProcess))};
  // Each name is a near relative of one in the list above: it carries a live process number, has
  // no draft ending at all, or is too young.
  const std::vector<std::string> kept = {draft("VelmoraClient.ini", alive),
                                         draft("VelmoraClient.ini.BAK", alive),
                                         "VelmoraClient.ini.BAK",
                                         "VelmoraClient.ini.x1",
                                         "Recent.inf.ETEMP",
                                         ToNativePath(Format("TEMP/OPT%u-7", alive))};
  // Needed before the loops, which write files inside this folder.
  ASSERT_TRUE(Files().MakeFolder(folder.PathOf("TEMP")));
  for (const auto& name : left) folder.Write(name, "");
  for (const auto& name : kept) folder.Write(name, "");
  // These names carry no process number, so age decides: 3'601 seconds is just over an hour and
  // goes, 3'599 is just under and stays.
  ASSERT_TRUE(Files().SetModified(folder.PathOf("Old.inf.ETEMP"), FakeClock::kDefaultUtc - 3'601));
  ASSERT_TRUE(Files().SetModified(folder.PathOf("Recent.inf.ETEMP"), FakeClock::kDefaultUtc - 3'599));

  // With the wipe off, a file that disappears was picked out by the start itself.
  client().options().wipe_data_folder = false;
  ASSERT_TRUE(client().Start());
  for (const auto& name : left) EXPECT_FALSE(folder.Has(name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(folder.Has(name)) << name;
}

// Users keep dated copies and others beside the configuration. Some end in a number that no process has now.
TEST_F(HostFilesTest, TheStartLeavesTheUsersOwnFilesBesideTheConfiguration) {
  // The names come close to a draft's but miss its form: no "~draft-" before the number, something
  // after it, capital letters, or no number at all. Several use the number of an ended process, so
  // only the exact form of the name can keep them.
  const std::vector<std::string> users = {"VelmoraClient.ini.20240115",
                                          "VelmoraClient.ini.2024-01-15",
                                          "VelmoraClient.ini.BAK.99999999",
                                          Format("VelmoraClient.ini.%u", kEndedProcess),
                                          Format("VelmoraClient.ini.BAK.%u", kEndedProcess),
                                          Format("VelmoraClient.ini.%u-1", kEndedProcess),
                                          Format("VelmoraClient.ini.~draft-%u.old", kEndedProcess),
                                          Format("VelmoraClient.ini.~draft-%u-2", kEndedProcess),
                                          Format("VelmoraClient.ini.~DRAFT-%u", kEndedProcess),
                                          "VelmoraClient.ini.~draft-",
                                          "VelmoraClient.ini.~draft-x",
                                          "VelmoraClient.ini.~",
                                          "VelmoraClient.ini.old"};
  for (const auto& name : users) folder.Write(name, "User=alice\n");
  ASSERT_TRUE(client().Start());
  for (const auto& name : users) EXPECT_TRUE(folder.Has(name)) << name;
}

}  // namespace
}  // namespace velmora
