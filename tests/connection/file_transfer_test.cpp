#include "connection/connection_fixture.h"
#include "connection/file_names.h"
#include "connection/file_receiver.h"
#include "connection/file_sender.h"
#include "support/faulty_files.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using router::FileChunk;
using router::FileEnd;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Operation = FaultyFiles::Operation;

// 2001-01-01 00:00:00 UTC, which is 73049 days of 43200 units after 1801.
constexpr UnixTime kNewYear = 978'307'200;
constexpr uint32_t kNewYearUnits = 0xBC186AC0;
static_assert(kNewYearUnits == 73'049u * 43'200);
const std::string kNewYearBytes = "\xC0\x6A\x18\xBC";

std::string Text(const Message& message) { return {message.begin(), message.end()}; }

Message RequestFor(const std::string& name) {
  const std::string text = "\x07" + name + '\0';
  return {text.begin(), text.end()};
}

class FileTransferTest : public ConnectionFixture {
 protected:
  void SetUp() override { LogOn(); }

  std::string WriteDated(std::string_view name, std::string_view text) {
    const std::string path = folder.Write(name, text);
    static_cast<void>(Files().SetCreated(path, kNewYear));
    EXPECT_TRUE(Files().SetModified(path, kNewYear));
    return path;
  }

  void Request(const std::string& name) {
    ASSERT_TRUE(connection.RequestFile(name, folder.PathOf(name), /*with_size=*/true));
    router.ExpectFileRequest(name);
  }

  std::vector<int32_t> ResultsOf(const std::vector<Message>& messages) {
    const auto earlier = static_cast<ptrdiff_t>(connection.file_results.size());
    for (const Message& message : messages) router.Send(message);
    CatchUp();
    const auto all = connection.file_results.all();
    return {all.begin() + earlier, all.end()};
  }

  std::vector<Message> AnswerTo(const std::string& name) {
    router.Send(RequestFor(name));
    CatchUp();
    return SentSoFar();
  }
};

TEST_F(FileTransferTest, ARequestDescribesTheLocalCopy) {
  const std::string path = WriteDated("a.inf", "abc");
  EXPECT_TRUE(connection.RequestFile("a.inf", path, /*with_size=*/true));
  EXPECT_EQ(Text(router.Next()), "\7a.inf\0"s + kNewYearBytes + kNewYearBytes + "\3\0\0\0"s);
  EXPECT_TRUE(connection.RequestFile("a.inf", path, /*with_size=*/false));
  EXPECT_EQ(Text(router.Next()), "\7a.inf\0"s + kNewYearBytes + kNewYearBytes);
  EXPECT_TRUE(connection.RequestFile("b.inf", folder.PathOf("b.inf"), /*with_size=*/true));
  EXPECT_EQ(Text(router.Next()), "\7b.inf\0"s);
  connection.Shutdown();
  EXPECT_FALSE(connection.RequestFile("a.inf", path, /*with_size=*/true));
}

TEST_F(FileTransferTest, AFileReplacesTheOldOneOnlyAtItsEnd) {
  folder.Write("Hours.inf", "old");
  Request("Hours.inf");
  EXPECT_THAT(ResultsOf({FileChunk(0, "..\\Hours.inf", "ne"), FileChunk(1, "C:HOURS.INF", "w")}), ElementsAre(0, 1));
  EXPECT_EQ(folder.ReadText("Hours.inf"), "old");
  EXPECT_THAT(ResultsOf({FileEnd("Hours.inf", {{kNewYearUnits, kNewYearUnits + 30}})}), ElementsAre(kFileComplete));
  EXPECT_EQ(folder.ReadText("Hours.inf"), "new");
  EXPECT_EQ(Files().Describe(folder.PathOf("Hours.inf"))->modified, kNewYear + 60);
  EXPECT_THAT(Files().List(folder.path()), ElementsAre("Hours.inf"));
}

TEST_F(FileTransferTest, ABareEndConfirmsTheOfferedCopyAndNeverAStaleTemporaryFile) {
  const TempFolder elsewhere;
  folder.Write("a.inf", "current");
  for (const std::string name : {"a.inf", "b.inf", "c.inf"}) folder.Write(name + ".ETEMP", "stale");
  Request("a.inf");
  Request("b.inf");
  ASSERT_TRUE(connection.RequestFile("c.inf", elsewhere.Write("c.inf", "kept elsewhere"), /*with_size=*/false));

  EXPECT_THAT(ResultsOf({FileEnd("a.inf", {{0, kNewYearUnits}}), FileEnd("b.inf"), FileEnd("c.inf")}),
              ElementsAre(kFileComplete, kFileRefused, kFileComplete));
  EXPECT_EQ(folder.ReadText("a.inf"), "current");
  EXPECT_EQ(Files().Describe(folder.PathOf("a.inf"))->modified, kNewYear);
  EXPECT_EQ(folder.ReadText("c.inf"), "kept elsewhere");
  EXPECT_THAT(Files().List(folder.path()), UnorderedElementsAre("a.inf", "c.inf"));
}

TEST_F(FileTransferTest, EveryFailureKeepsTheOldFileAndIsReported) {
  FaultyFiles files;
  folder.Write("a.inf", "old");
  const Message first = FileChunk(0, "a.inf", "1");
  const Message second = FileChunk(1, "a.inf", "2");
  const Message end = FileEnd("a.inf");

  Request("a.inf");
  EXPECT_THAT(ResultsOf({second, end}), ElementsAre(kFileRefused, kFileRefused));
  EXPECT_THAT(ResultsOf({first, FileChunk(router::kEndOfFailedFile, "a.inf", ""), end}),
              ElementsAre(0, kFileSenderFailed, kFileRefused));

  Request("a.inf");
  files.Fail(Operation::kOpen);
  EXPECT_THAT(ResultsOf({first, end}), ElementsAre(kFileCreateFailed, kFileCreateFailed));
  files.Fail(Operation::kWrite);
  EXPECT_THAT(ResultsOf({first}), ElementsAre(kFileWriteFailed));
  files.Heal();
  EXPECT_THAT(ResultsOf({second, end}), ElementsAre(kFileWriteFailed, kFileWriteFailed));
  files.Fail(Operation::kRename);
  EXPECT_THAT(ResultsOf({first, end, first}), ElementsAre(0, kFileWriteFailed, 0));

  connection.Shutdown();
  EXPECT_EQ(folder.ReadText("a.inf"), "old");
  EXPECT_THAT(Files().List(folder.path()), ElementsAre("a.inf"));
}

// Several copies of the host may run from one folder, and ask for the same files.
TEST_F(FileTransferTest, AnotherHostThatGivesUpLeavesThisOnesTransferAlone) {
  Request("a.inf");
  EXPECT_THAT(ResultsOf({FileChunk(0, "a.inf", "ne")}), ElementsAre(0));
  FileReceiver other_host(folder.path());
  static_cast<void>(other_host.Request("a.inf", folder.PathOf("a.inf"), /*with_size=*/true));
  other_host.ForgetRequests();
  EXPECT_THAT(ResultsOf({FileChunk(1, "a.inf", "w"), FileEnd("a.inf")}), ElementsAre(1, kFileComplete));
  EXPECT_EQ(folder.ReadText("a.inf"), "new");
}

TEST_F(FileTransferTest, StoresOnlyWhatWasAskedForOnThisLink) {
  Request("a.inf");
  Request("NUL.inf");
  for (const std::string& name :
       {"Host.exe"s, "a.inf.ETEMP"s, "a.inf."s, "a.inf:x"s, ".."s, ""s, "NUL.inf"s, std::string(300, '\\') + "a.inf"}) {
    EXPECT_THAT(ResultsOf({FileChunk(0, name, "x"), FileEnd(name)}), ElementsAre(kFileRefused, kFileRefused)) << name;
  }
  EXPECT_THAT(ResultsOf({{8}, {8, 0, 0}, {8, 0, 0, 'a', '.', 'i', 'n', 'f'}, {7, 'a'}}), IsEmpty());

  connection.Disconnect();
  router.ExpectLogon("alice");
  EXPECT_THAT(ResultsOf({FileChunk(0, "a.inf", "x")}), ElementsAre(kFileRefused));
  EXPECT_THAT(Files().List(folder.path()), IsEmpty());
}

TEST_F(FileTransferTest, SendsAFileUnderTheNameThatTheServerUsed) {
  WriteDated("f", std::string(1014, 'x') + "yz");
  WriteDated("e", "");
  const auto answer = AnswerTo("..\\f");
  ASSERT_EQ(answer.size(), 3u);
  EXPECT_EQ(Text(answer[0]), "\x08\0\0..\\f\0"s + std::string(1014, 'x'));
  EXPECT_EQ(Text(answer[1]), "\x08\1\0..\\f\0yz"s);
  EXPECT_EQ(Text(answer[2]), "\x08\xFF\xFF..\\f\0"s + kNewYearBytes + kNewYearBytes + "\1\0"s);
  EXPECT_THAT(AnswerTo("e"), ElementsAre(FileEnd("e", {{kNewYearUnits, kNewYearUnits}}, 0xFFFF)));
  EXPECT_THAT(AnswerTo("missing"), IsEmpty());
}

TEST_F(FileTransferTest, NeverSendsTheConfigurationFile) {
  for (const char* name : {"VelmoraClient.ini", "VelmoraClient.ini.BAK", "velmoraclient.INI", "VELMOR~1.BAK"}) {
    folder.Write(name, "Password=");
    for (const std::string& spelling : {name + ""s, name + "."s, name + " "s, name + "::$DATA"s, "x\\..\\"s + name}) {
      EXPECT_THAT(AnswerTo(spelling), IsEmpty()) << spelling;
    }
  }
}

TEST(FileNamesTest, RefusesDevices) {
  for (const char* name : {"con", "C:\\Aux.txt", "nul .a.b", "COM1", "lpt9.inf", "CONIN$", "a*", "a\tb"}) {
    EXPECT_FALSE(PlainFileName(name)) << name;
  }
  for (const char* name : {"CompSyms2.inf", "console.txt", "COM10", ".hidden"}) EXPECT_EQ(PlainFileName(name), name);
}

// The first bytes of the last message sent, when `accepts` decides which chunks get through.
Message EndOfTransfer(const std::string& path, const std::string& name, const std::function<bool(int)>& accepts) {
  Message last;
  int number = 0;
  SendFileInChunks(path, name, [&](std::span<const uint8_t> message) {
    last.assign(message.begin(), message.begin() + 3);
    return accepts(number++);
  });
  return last;
}

TEST(FileSenderTest, AnIncompleteFileEndsAsFailed) {
  const TempFolder folder;
  FaultyFiles files;
  const std::string path = folder.Write("f", std::string(3000, 'x'));
  const auto all = [](int) { return true; };
  EXPECT_THAT(EndOfTransfer(path, "f", all), ElementsAre(8, 0xFF, 0xFF));
  EXPECT_THAT(EndOfTransfer(path, "f", [](int number) { return number != 1; }), ElementsAre(8, 0xFE, 0xFF));
  files.Fail(Operation::kRead);
  EXPECT_THAT(EndOfTransfer(path, "f", all), ElementsAre(8, 0xFE, 0xFF));
  files.Heal();

  // One byte more than the sequence numbers 0 to 0xFFFD can carry beside this name.
  ASSERT_TRUE(File::Open(path, OpenMode::kUpdate).Resize(0xFFFE * (1019 - 260) + 1));
  EXPECT_THAT(EndOfTransfer(path, std::string(259, 'f'), all), ElementsAre(8, 0xFE, 0xFF));
}

// Only the file's own name is checked: the host's folder may lie deeper than a name may be long.
TEST(FileSenderTest, SendsAFileFromADeepFolder) {
  const TempFolder folder;
  std::string deep = folder.path();
  for (int level = 0; level < 3; ++level) {
    deep += std::string(100, 'd') + '/';
    if (!Files().MakeFolder(deep)) GTEST_SKIP() << "this system keeps paths short";
  }
  ASSERT_TRUE(File::Open(deep + "f", OpenMode::kCreate).Write("x"));
  EXPECT_THAT(EndOfTransfer(deep + "f", "f", [](int) { return true; }), ElementsAre(8, 0xFF, 0xFF));
}

}  // namespace
}  // namespace velmora
