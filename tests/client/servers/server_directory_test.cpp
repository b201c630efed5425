#include "client/servers/server_directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/servers/ini_password.h"
#include "client/servers/server_choice.h"
#include "foundation/etime.h"
#include "foundation/text.h"
#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/faulty_files.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr char kIni[] = "VelmoraClient.ini";
constexpr char kBackup[] = "VelmoraClient.ini.BAK";
constexpr char kHash[] = "abJnggxhB/yWI";

struct SessionCredentials : CredentialHolder {
  StoredCredentials CurrentCredentials() const override { return held; }
  void OfferCredentials(const StoredCredentials& offered) override {
    if (held.user.empty()) held = offered;
  }

  StoredCredentials held;
};

class ServerDirectoryTest : public testing::Test {
 protected:
  std::vector<std::string> Candidates() {
    std::vector<std::string> texts;
    for (const ServerEntry& server : directory.GetServerList()) {
      texts.push_back(Format("%s:%d", server.address.ToString(), server.port));
    }
    return texts;
  }
  std::vector<std::string> IniLines() const {
    const std::string text = folder.ReadText(kIni);
    const auto lines = SplitLines(text);
    return {lines.begin(), lines.end()};
  }
  void Measure(Ipv4Address address, uint16_t round_trip, uint32_t age = 0) {
    ranking.AddServer({.address = address, .time = ETime::Now().value() - age, .round_trip = round_trip}, false);
  }

  const std::string password_line = "Password=" + EncodeIniPassword(kHash);
  FakeClock clock;
  FakeResolver resolver;
  FaultyFiles files;
  TempFolder folder;
  SRServerList ranking;
  HostNameCache host_names;
  SessionCredentials credentials;
  ServerDirectory directory{folder.path(), ranking, host_names, credentials, {"east unknown west", "replay"}};
};

TEST_F(ServerDirectoryTest, FallsBackOnTheBuiltInAndThePreferredNames) {
  EXPECT_THAT(Candidates(), IsEmpty());
  EXPECT_THAT(IniLines(), ElementsAre("AutoUpdateServerList=true"));

  resolver.Add("east", {10, 0, 0, 1});
  resolver.Add("west", {10, 0, 0, 2});
  resolver.Add("mine", {10, 0, 0, 3});
  resolver.Add("replay", {10, 0, 0, 4});
  directory.SetPreferredServer("mine");
  EXPECT_THAT(Candidates(), UnorderedElementsAre("10.0.0.1:23100", "10.0.0.2:23100", "10.0.0.3:23100"));
}

TEST_F(ServerDirectoryTest, ReplayModeUsesItsOwnRoutersAndLeavesTheFileAlone) {
  folder.Write(kIni, "Server=10.0.0.1\n");
  resolver.Add("replay", {10, 0, 0, 4});
  directory.SetReplayMode(1);
  EXPECT_FALSE(directory.AddServer("10.0.0.2"));
  EXPECT_THAT(Candidates(), ElementsAre("10.0.0.4:23100"));
  directory.OnReady();
  EXPECT_EQ(folder.ReadText(kIni), "Server=10.0.0.1\n");
  EXPECT_FALSE(folder.Has(kBackup));
}

TEST_F(ServerDirectoryTest, WithoutAutoUpdateTheFileIsTheWholeTruth) {
  const std::string text = "AutoUpdateServerList=false\nServer=10.0.0.1:1 900\nServer=unknown\nServer=10.0.0.2:2 5\n";
  folder.Write(kIni, text);
  Measure({10, 0, 0, 3}, 1);
  EXPECT_THAT(Candidates(), ElementsAre("10.0.0.1:1", "10.0.0.2:2"));

  directory.OnServerList(Bytes{1, 0, 10, 0, 0, 0, 0, 0, 10, 0, 0, 4, 1, 0});
  EXPECT_EQ(ranking.GetCandidates(ServerKind::kAny).size(), 3u);
  directory.OnReady();
  EXPECT_EQ(folder.ReadText(kIni), text);
  EXPECT_FALSE(folder.Has(kBackup));
}

TEST_F(ServerDirectoryTest, TriesLocalServicesThenTheFreshAndFast) {
  folder.Write(kIni, "Server=10.0.0.1:23100 1\nServer=10.0.0.2:23100 1\n");
  Measure({10, 0, 0, 2}, 200, ETime::kMinute);
  Measure({10, 0, 0, 3}, 50, ETime::kMinute);
  const auto data_server = NamedSemaphore::Create("YomarkServer");
  const auto router = NamedSemaphore::Create("CRouter");
  EXPECT_THAT(Candidates(),
              ElementsAre("127.0.0.1:37773", "127.0.0.1:23100", "10.0.0.3:23100", "10.0.0.2:23100", "10.0.0.1:23100"));
}

TEST_F(ServerDirectoryTest, KeepsTheServerLinesUntilTheSessionIsReady) {
  const std::string text = "Server=one:80 40\nNetwork=fast\nUser=alice\n" + password_line + "\nServer=127.0.0.1:5\n";
  folder.Write(kIni, text);
  resolver.Add("one", {10, 0, 0, 1});
  directory.GetServerList();
  EXPECT_EQ(credentials.held, (StoredCredentials{"alice", kHash}));
  EXPECT_EQ(directory.network_speed(), NetworkSpeed::kFast);
  EXPECT_EQ(folder.ReadText(kBackup), text);

  Measure({10, 0, 0, 2}, 25);
  directory.UpdateIni();
  EXPECT_THAT(IniLines(), ElementsAre("AutoUpdateServerList=true", "Network=fast", "User=alice", password_line,
                                      "Server=one:80 40", "Server=127.0.0.1:5"));

  directory.StopStoringCredentials();
  directory.OnReady();
  EXPECT_THAT(IniLines(), ElementsAre("AutoUpdateServerList=true", "Network=fast",
                                      "Server=10.0.0.2:23100 25 06/18/2003 12:00:00 (10.0.0.2)",
                                      "Server=10.0.0.1:80 40 01/01/1801 00:00:00 (one)"));
}

TEST_F(ServerDirectoryTest, NeverWritesTheLastServerAway) {
  folder.Write(kIni, "Server=127.0.0.1:5\n");
  directory.GetServerList();
  directory.OnReady();
  EXPECT_THAT(IniLines(), ElementsAre("AutoUpdateServerList=true", "Server=127.0.0.1:5"));
}

TEST_F(ServerDirectoryTest, StoresThePasswordOnlyWhenAsked) {
  credentials.held = {"bob", kHash};
  directory.UpdateIni();
  EXPECT_THAT(IniLines(), ElementsAre("AutoUpdateServerList=true", "User=bob"));
  directory.SetRememberPassword(true);
  EXPECT_THAT(IniLines(), ElementsAre("AutoUpdateServerList=true", "User=bob", password_line));
}

TEST_F(ServerDirectoryTest, AFailureLeavesBothFilesAsTheyWere) {
  using Operation = FaultyFiles::Operation;
  folder.Write(kBackup, "older");
  directory.ReadIni();
  folder.Write(kIni, "Server=10.0.0.1\n");
  for (const Operation operation : {Operation::kOpen, Operation::kRead, Operation::kWrite, Operation::kRename}) {
    files.Fail(operation);
    directory.ReadIni();
    EXPECT_FALSE(directory.WriteIni(/*credentials_only=*/false));
    EXPECT_EQ(folder.ReadText(kIni), "Server=10.0.0.1\n");
    EXPECT_EQ(folder.ReadText(kBackup), "older");
    EXPECT_THAT(files.List(folder.path()), UnorderedElementsAre(kIni, kBackup));
  }
}

TEST_F(ServerDirectoryTest, AServerAddedBeforeTheStartReplacesOnlyTheFilesServers) {
  folder.Write(kIni, "AutoUpdateServerList=false\nServer=10.0.0.1\n");
  EXPECT_FALSE(directory.AddServer("unknown:80"));
  const auto added = directory.AddServer("127.0.0.1:80").value();
  EXPECT_EQ(added.endpoint, (Endpoint{kLocalHost, 80}));
  EXPECT_FALSE(added.already_configured);
  EXPECT_TRUE(directory.AddServer("127.0.0.1:80").value().already_configured);
  EXPECT_THAT(Candidates(), ElementsAre("127.0.0.1:80"));
  EXPECT_FALSE(directory.auto_update());
}

TEST_F(ServerDirectoryTest, LearnsTheRoutersOfAWellFormedServerList) {
  Bytes list = {3, 0, 11, 0,                              //
                9, 9, 9,  9, 10, 0, 0, 1, 0x3C, 0x5A, 9,  //
                9, 9, 9,  9, 10, 0, 0, 2, 0xF4, 0x65, 9,  // port 26100
                9, 9, 9,  9, 10, 0, 0, 3, 0x50, 0x00, 9};
  for (size_t size = 0; size < list.size(); ++size) directory.OnServerList(std::span(list).first(size));
  list[2] = 9;
  directory.OnServerList(list);
  EXPECT_THAT(Candidates(), IsEmpty());

  list[2] = 11;
  directory.OnServerList(list);
  EXPECT_THAT(Candidates(), UnorderedElementsAre("10.0.0.1:23100", "10.0.0.3:80"));
  EXPECT_EQ(ranking.CollectAddresses(1).size(), 2u);
}

TEST_F(ServerDirectoryTest, ALostServerFallsBehindAndOneWeLeftMovesUp) {
  Measure({10, 0, 0, 1}, 50);
  Measure({10, 0, 0, 2}, 100);
  directory.RateDisconnection({{10, 0, 0, 1}, 23100}, /*shutting_down=*/false);
  EXPECT_THAT(Candidates(), ElementsAre("10.0.0.2:23100", "10.0.0.1:23100"));
  directory.RateDisconnection({{10, 0, 0, 1}, 23100}, /*shutting_down=*/true);
  EXPECT_EQ(directory.GetServerList().at(0).round_trip, 75);
}

TEST(WorthRememberingTest, DropsStaleServersOnlyBeyondTheFifth) {
  constexpr uint32_t kNewest = 100'000;
  ServerList candidates = {{kLocalHost, kNewest}};
  for (uint8_t host = 1; host <= 5; ++host) candidates.push_back({{10, 0, 0, host}, 0});
  candidates.push_back({{10, 0, 0, 6}, kNewest - 86400});
  candidates.push_back({{10, 0, 0, 7}, kNewest - 86399});

  std::vector<int> hosts;
  for (const ServerEntry& server : WorthRemembering(candidates)) hosts.push_back(server.address.octet(3));
  EXPECT_THAT(hosts, ElementsAre(1, 2, 3, 4, 5, 7));
}

}  // namespace
}  // namespace velmora
