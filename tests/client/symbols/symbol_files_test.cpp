/*
 * Checks how the symbol table survives from one run to the next in the data folder. The fixture
 * saves one known symbol, and next_run, a separate set of tables, loads the same folder. The
 * marker Yomark.ok vouches for a complete set: a save writes it and a load removes it, so each
 * further load needs another save first.
 */
#include "client/data_folder.h"
#include "client/session_tables_test.h"
#include "support/faulty_files.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using namespace std::string_literals;

class SymbolFilesTest : public SessionTablesTest {
 protected:
  SymbolFilesTest() { RunAndSave(); }

  void RunAndSave() {
    folder.CleanDataFolder(true);
    symbols.LoadLocalDataFiles(folder);
    index = Answer("A", {"\1A", 0x0107, 15, "Abc", 13, {1, 17}});
    symbols.SaveLocalDataFiles(folder);
  }

  bool Has(std::string_view name) { return host.Has(Format("TEMP/%s", name)); }
  std::string Read(std::string_view name) { return host.ReadText(Format("TEMP/%s", name)); }
  void Write(std::string_view name, std::string_view content) { host.Write(Format("TEMP/%s", name), content); }

  // The index of "A" in a new run that loads the folder.
  uint32_t LoadInNextRun() {
    // Offline, the lookup cannot be put to the server, so the index can come only from the files.
    next_run.link.logged_on = false;
    next_run.symbols.LoadLocalDataFiles(folder);
    return next_run.symbols.ResolveSymbol("A").index;
  }

  void ExpectDiscarded() {
    // The load must come first, since the checks below look at what it left in the tables and in
    // the folder.
    EXPECT_EQ(LoadInNextRun(), 0u);
    EXPECT_EQ(next_run.symbols.GetSymbolName(index), std::nullopt);
    EXPECT_EQ(next_run.symbols.GetSymbolDelay(index), 0);
    for (const auto name : DataFolder::kSymbolFiles) EXPECT_FALSE(Has(name)) << name;
  }

  TempFolder host;
  DataFolder folder{host.path()};
  SessionTables next_run;
  uint32_t index = 0;
};

TEST_F(SymbolFilesTest, WritesEachFileInItsFormat) {
  // Each key follows its four-byte number, low byte first, and its one-byte length: 1 for "A", 2
  // for "=\1A". Aliases.STR has a count of 2 and then the text for each, here "=\1A" both times.
  EXPECT_EQ(Read("Aliases.KEY"), "\0\0\0\0\1\2\0\0\0"s + "\1\0\0\0\1A"s + "\2\0\0\0\3=\1A"s);
  EXPECT_EQ(Read("Aliases.STR"), "\2\0\0\0\3=\1A\3=\1A"s);
  EXPECT_EQ(Read("Delay.DAT"), Wire({0, 0, 15}));
  EXPECT_EQ(Read("Perms.DAT"), Wire({0, 0, 13}));
  // Each entry is a two-byte length, low byte first, and its text. Two empty entries come before
  // "Abc".
  EXPECT_EQ(Read("SymNames.DAT"), Wire({0, 0, 0, 0, 3, 0}) + "Abc");
  EXPECT_EQ(Read("AmbSyms.DAT"), Wire({0, 0, 0, 0, 5, 0}) + "1,17,");
  EXPECT_EQ(Read("Yomark.ok"), "");
}

TEST_F(SymbolFilesTest, TheNextRunKnowsWhatWasSavedAndTakesTheMarker) {
  EXPECT_EQ(LoadInNextRun(), index);
  EXPECT_EQ(next_run.symbols.GetSymbolName(index), "Abc");
  EXPECT_EQ(next_run.symbols.GetSymbolDelay(index), 15);
  EXPECT_EQ(next_run.symbols.GetAmbSymText(index), "1,17,");
  EXPECT_FALSE(Has("Yomark.ok"));
}

TEST_F(SymbolFilesTest, DoesWithoutTheNames) {
  Files().Remove(folder.PathOf("SymNames.DAT"));
  EXPECT_EQ(LoadInNextRun(), index);
  // The names are the one optional file; without them the name falls back to the display text.
  EXPECT_EQ(next_run.symbols.GetSymbolName(index), "NYSE:A");
}

TEST_F(SymbolFilesTest, DiscardsAnIncompleteSet) {
  for (const char* missing : {"Yomark.ok", "Aliases.KEY", "Aliases.STR", "Delay.DAT", "Perms.DAT", "AmbSyms.DAT"}) {
    SCOPED_TRACE(missing);
    // The previous round discarded the files, so each round needs a fresh save.
    RunAndSave();
    ASSERT_TRUE(Files().Remove(folder.PathOf(missing)));
    ExpectDiscarded();
  }
}

TEST_F(SymbolFilesTest, DiscardsAliasFilesThatDisagree) {
  // This file now counts one text, but Aliases.KEY still refers to a second.
  Write("Aliases.STR", "\1\0\0\0\3=\1A"s);
  ExpectDiscarded();
}

TEST_F(SymbolFilesTest, ASaveThatFailsLeavesNoMarker) {
  Write("Yomark.inf", "");
  FaultyFiles files;
  files.FailWhen([](auto, const std::string& path) { return path.ends_with("Delay.DAT"); });
  symbols.SaveLocalDataFiles(folder);
  // The constructor's save had left this marker, so the failing save must have removed it.
  EXPECT_FALSE(Has("Yomark.ok"));
  EXPECT_FALSE(Has("Yomark.inf"));
}

TEST_F(SymbolFilesTest, EachAccountHasItsOwnServerIds) {
  // This account number exceeds 2147483647, so the file name also shows that it is formatted as
  // unsigned.
  symbols.OnDisconnected(folder, 4000000000);
  EXPECT_EQ(Read("4000000000.DAT"), Wire({0, 0, 0, 0, 7, 1, 0, 0}));

  symbols.OnLoggedOn(folder, 5);
  EXPECT_EQ(symbols.GetServerId(index), 0u);
  symbols.OnLoggedOn(folder, 4000000000);
  EXPECT_EQ(symbols.GetServerId(index), 0x0107u);
}

TEST_F(SymbolFilesTest, CleaningDeletesTheSymbolFilesOrEveryFile) {
  Write("DNS.dat", "names");
  Write("delay.dat", "");
  Files().MakeFolder(folder.PathOf("Sub"));

  folder.CleanDataFolder(false);
  // File names match in any case, so delay.dat goes too. The marker stays in this mode, and
  // subfolders stay in both.
  EXPECT_THAT(Files().List(folder.GetDataFolder()), testing::UnorderedElementsAre("DNS.dat", "Yomark.ok", "Sub"));
  folder.CleanDataFolder(true);
  EXPECT_THAT(Files().List(folder.GetDataFolder()), testing::ElementsAre("Sub"));
}

}  // namespace
}  // namespace velmora
