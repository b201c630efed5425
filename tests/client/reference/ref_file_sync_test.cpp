#include "client/reference/ref_file_sync.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/file_system.h"
#include "platform/path.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Request = std::tuple<std::string, std::string, bool>;
using Rows = std::vector<std::pair<std::string, int32_t>>;

Rows RowsOf(const FileStatus* table) {
  Rows rows;
  for (; table->size != 0; ++table) rows.emplace_back(table->name, table->status);
  return rows;
}

class RefFileSyncTest : public testing::Test, public RefFileSync::Session {
 protected:
  void RequestFile(const std::string& name, const std::string& local_path, bool with_size) override {
    requests.emplace_back(name, local_path, with_size);
  }
  void OnReady() override { ++times_ready; }
  void OnUnstored(std::string_view name) override { unstored.emplace_back(name); }

  void Arrive(std::string_view name, std::string_view text = "") {
    folder.Write(name, text);
    sync.OnFileReceived(name, FileStatus::kComplete);
  }

  void ArriveAwaitedReferenceFiles() {
    for (const char* name : {"CompSyms2.inf", "CorpActs.inf", "MktHours.inf"}) Arrive(name);
  }

  TempFolder folder;
  ReferenceTables tables;
  RefFileSync sync{folder.path(), tables, *this};
  std::vector<Request> requests;
  int times_ready = 0;
  std::vector<std::string> unstored;

  const FileTableEntry entries[3] = {{1, 0, "News.txt", "\\Data\\\\", 1}, {1, 0, "Tips.txt", "", 0}, {}};
  FileTable file_table{0, entries};
};

TEST_F(RefFileSyncTest, RequestsTheHostsFilesAndThenItsOwn) {
  sync.SetFileTable(&file_table);
  EXPECT_EQ(std::exchange(file_table.status, 0), 1u);
  EXPECT_EQ(sync.CountTableFiles(), 2u);
  sync.SyncRefFiles();

  EXPECT_EQ(file_table.status, 1u);
  EXPECT_EQ(requests, (std::vector<Request>{{"News.txt", folder.path() + ToNativePath("Data\\News.txt"), true},
                                            {"Tips.txt", folder.path() + "Tips.txt", false},
                                            {"IndCodes.inf", folder.path() + "IndCodes.inf", true},
                                            {"MktHours.inf", folder.path() + "MktHours.inf", false},
                                            {"CorpActs.inf", folder.path() + "CorpActs.inf", true},
                                            {"CompSyms2.inf", folder.path() + "CompSyms2.inf", true}}));
}

TEST_F(RefFileSyncTest, KeepsTheDoubleSeparatorOfANetworkFolder) {
  RefFileSync on_share(ToNativePath("\\\\server\\share\\"), tables, *this);
  on_share.SetFileTable(&file_table);
  on_share.SyncRefFiles();
  EXPECT_EQ(std::get<1>(requests.at(0)), ToNativePath("\\\\server\\share\\Data\\News.txt"));
}

TEST_F(RefFileSyncTest, ReloadsEachFileAsItArrives) {
  sync.SyncRefFiles();
  Arrive("IndCodes.inf", "100,Energy\n");
  Arrive("MktHours.inf", "=hours\n:ABC\n");
  Arrive("CorpActs.inf", "20000301\nXYZ,2/1\n");
  Arrive("CompSyms2.inf", "Mini;ES;;ESU3;ESU3\n");

  EXPECT_EQ(tables.industries.GetIndustryCode("Energy"), 100);
  EXPECT_EQ(tables.market_hours.GetTextOf("ABC"), "hours\n");
  EXPECT_NE(tables.corporate_actions.FindSymbol("XYZ"), 0u);
  MapSymbol_FindTagOrChain mapper;
  mapper.Init("ES", 1);
  tables.composites.MapCompositeSymbol(mapper);
  EXPECT_TRUE(mapper);
}

TEST_F(RefFileSyncTest, IsReadyOnceWhenEachAwaitedFileHasArrived) {
  sync.SyncRefFiles();
  for (const char* name : {"MktHours.inf", "MktHours.inf", "CorpActs.inf", "IndCodes.inf", "Other.txt"}) Arrive(name);
  sync.OnFileReceived("CompSyms2.inf", FileStatus::kSenderFailed);
  EXPECT_EQ(times_ready, 0);

  Arrive("CompSyms2.inf");
  EXPECT_EQ(times_ready, 1);
  ArriveAwaitedReferenceFiles();
  EXPECT_EQ(times_ready, 1);
}

TEST_F(RefFileSyncTest, ALogonStartsOverAndLeavesTheHostItsOldStatusTable) {
  EXPECT_EQ(sync.GetStatusTable(), nullptr);
  sync.SyncRefFiles();
  Arrive("CorpActs.inf");
  Arrive("MktHours.inf");
  const FileStatus* old_table = sync.GetStatusTable();

  sync.SyncRefFiles();
  Arrive("CompSyms2.inf");
  EXPECT_EQ(times_ready, 0);
  EXPECT_EQ(RowsOf(old_table),
            (Rows{{"CorpActs.inf", -1}, {"MktHours.inf", -1}, {"IndCodes.inf", -2}, {"CompSyms2.inf", -2}}));
  EXPECT_EQ(RowsOf(sync.GetStatusTable()),
            (Rows{{"CorpActs.inf", -2}, {"MktHours.inf", -2}, {"IndCodes.inf", -2}, {"CompSyms2.inf", -1}}));

  ArriveAwaitedReferenceFiles();
  EXPECT_EQ(times_ready, 1);
}

TEST_F(RefFileSyncTest, AwaitsTheHostsFilesAndCopiesThemIntoTheirSubfolders) {
  ASSERT_TRUE(Files().MakeFolder(folder.PathOf("Data")));
  sync.SetFileTable(&file_table);
  sync.SyncRefFiles();
  const FileStatus& news = sync.GetStatusTable()[4];
  ArriveAwaitedReferenceFiles();
  Arrive("Tips.txt", "tips");

  sync.OnFileReceived("NEWS.TXT", 3);
  EXPECT_EQ(news.status, 3);
  EXPECT_EQ(times_ready, 0);

  Arrive("NEWS.TXT", "news");
  EXPECT_EQ(news.status, -1);
  EXPECT_EQ(times_ready, 1);
  EXPECT_EQ(folder.ReadText("Data/News.txt"), "news");
  EXPECT_EQ(folder.ReadText("NEWS.TXT"), "news");
  EXPECT_EQ(folder.ReadText("Tips.txt"), "tips");
}

TEST_F(RefFileSyncTest, AFailedCopyShowsInTheStatusTable) {
  sync.SetFileTable(&file_table);
  sync.SyncRefFiles();
  ArriveAwaitedReferenceFiles();
  Arrive("Tips.txt");
  Arrive("News.txt");

  EXPECT_EQ(sync.GetStatusTable()[4].status, -3);
  EXPECT_EQ(times_ready, 1);
  EXPECT_EQ(unstored, std::vector<std::string>{"News.txt"});
}

TEST_F(RefFileSyncTest, TellsOfAFileThatCouldNotBeStoredButNotOfOneThatWasRefused) {
  sync.SyncRefFiles();
  for (const int32_t result : {FileStatus::kCreateFailed, FileStatus::kWriteFailed, FileStatus::kOpenFailed,
                               FileStatus::kSenderFailed, int32_t{0}}) {
    sync.OnFileReceived("MktHours.inf", result);
  }
  EXPECT_EQ(unstored, (std::vector<std::string>{"MktHours.inf", "MktHours.inf"}));
}

}  // namespace
}  // namespace velmora
