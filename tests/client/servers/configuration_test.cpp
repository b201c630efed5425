#include "client/servers/configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/servers/ini_password.h"
#include "foundation/etime.h"
#include "foundation/settings.h"

namespace velmora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(ConfigurationTest, ReadsSettingsAndPassesOverTheRest) {
  const Configuration read = ParseConfiguration(
      "AutoUpdateServerList=TRUEly\r\n"
      "Network=SLOW\n"
      "Network=other\n"
      "User=a&b Server=c\n"
      "User=" +
      std::string(64, 'x') +
      "\n"
      "  // Server=commented\n"
      "Server =blank\n"
      "Server=last");
  EXPECT_EQ(read.auto_update, true);
  EXPECT_EQ(read.network_speed, NetworkSpeed::kSlow);
  EXPECT_EQ(read.credentials.user, "a&b Server=c");
  EXPECT_THAT(read.servers, ElementsAre("last"));
  EXPECT_EQ(ParseConfiguration("AutoUpdateServerList=1").auto_update, true);
  EXPECT_EQ(ParseConfiguration("AutoUpdateServerList=yes").auto_update, false);
}

TEST(ConfigurationTest, AUserNameCannotAddLines) {
  EXPECT_THAT(FormatConfiguration({.credentials = {"alice\nServer=10.6.6.6"}}), Not(HasSubstr("Server=")));
}

TEST(ConfigurationTest, ReadsServersOfEveryLength) {
  const uint32_t updated = ETime::FromCalendar(2003, 7, 4, 9, 5, 6).value();
  const struct {
    const char* text;
    uint16_t port;
    uint16_t round_trip;
    uint32_t time;
  } cases[] = {
      {"host", 23100, 65535, 0},
      {"host:0 120", 23100, 120, 0},
      {"host:80 (name)", 80, 65535, 0},
      {"host:80 70000 (name)", 80, 65535, 0},
      {"host:80 5 07/04/2003 09:05:06 (name)", 80, 5, updated},
      {"host 5 07/04/2003 09:05:06", 23100, 5, updated},
      {"host:80 5 01/01/1801 00:00:00 (name)", 80, 5, 0},
  };
  for (const auto& each : cases) {
    const auto server = ParseServer(each.text);
    ASSERT_TRUE(server) << each.text;
    EXPECT_EQ(server->host, "host");
    EXPECT_EQ(server->entry, (ServerEntry{{}, each.time, each.port, ServerKind::kRouter, each.round_trip}))
        << each.text;
  }
  EXPECT_FALSE(ParseServer("host:65616"));
}

TEST(IniPasswordTest, SubstitutesUpToTheFirstForeignCharacter) {
  EXPECT_EQ(EncodeIniPassword(std::string(settings::kSaltAlphabet) + "!a"), settings::kPasswordSubstitution);
  EXPECT_EQ(DecodeIniPassword(std::string(settings::kPasswordSubstitution) + " a"), settings::kSaltAlphabet);
}

}  // namespace
}  // namespace velmora
