#include "connection/host_name_cache.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr Ipv4Address kFirst(10, 0, 0, 1);
constexpr Ipv4Address kSecond(10, 0, 0, 2);

class HostNameCacheTest : public testing::Test {
 protected:
  bool LearnsName(Ipv4Address address, std::string_view name) {
    return Eventually([&] { return cache.LookupByAddress(address) == name; });
  }

  FakeClock clock;
  FakeResolver resolver;
  TempFolder folder;
  HostNameCache cache;
};

TEST_F(HostNameCacheTest, NeitherLookUpsNorStopWaitForTheNameService) {
  resolver.Add("first", kFirst);
  resolver.Add("second", kSecond);
  resolver.Stall(true);
  EXPECT_FALSE(cache.IsRunning());
  EXPECT_EQ(cache.LookupByAddress(kFirst), "10.0.0.1");
  EXPECT_TRUE(Eventually([&] { return resolver.questions() == 1; }));
  EXPECT_EQ(cache.LookupByName("second"), kSecond);
  cache.Stop();

  resolver.Stall(false);
  EXPECT_TRUE(LearnsName(kFirst, "first"));
  EXPECT_TRUE(Eventually([&] { return !cache.IsRunning(); }));
  resolver.Add("third", {10, 0, 0, 3});
  EXPECT_TRUE(LearnsName({10, 0, 0, 3}, "third"));
}

TEST_F(HostNameCacheTest, CachesNamesInAnyCaseButNotFailures) {
  EXPECT_TRUE(cache.LookupByName("first").IsNone());
  EXPECT_TRUE(cache.LookupByName("10.0.0").IsNone());
  resolver.Add("first", kFirst);
  resolver.Add("second", kSecond);
  EXPECT_EQ(cache.LookupByName("first"), kFirst);
  EXPECT_EQ(cache.LookupByName("FIRST"), kFirst);
  EXPECT_EQ(cache.LookupByAddress(kFirst), "first");
  EXPECT_EQ(resolver.questions(), 2);
  cache.Stop();
  EXPECT_EQ(cache.LookupByAddress(kSecond, /*resolve_now=*/true), "second");
}

TEST_F(HostNameCacheTest, ShowsLongNamesCutButTellsThemApart) {
  const std::string stem(31, 'x');
  resolver.Add(stem + "1", kFirst);
  resolver.Add(stem + "2", kSecond);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(cache.LookupByName(stem + "1"), kFirst);
    EXPECT_EQ(cache.LookupByName(stem + "2"), kSecond);
  }
  EXPECT_EQ(resolver.questions(), 2);
  EXPECT_EQ(cache.LookupByAddress(kFirst), stem);
}

TEST_F(HostNameCacheTest, RefreshesHourlyWithoutUnlistingANamesake) {
  resolver.Add("pool", kSecond);
  resolver.Add("pool", kFirst);
  ASSERT_TRUE(LearnsName(kFirst, "pool"));
  ASSERT_TRUE(LearnsName(kSecond, "pool"));

  resolver.Add("renamed", kSecond);
  resolver.Add("pool", {10, 0, 0, 9});
  ASSERT_TRUE(clock.AdvanceUntil(600'000, [&] { return cache.LookupByAddress(kSecond) == "renamed"; }));
  EXPECT_EQ(cache.LookupByName("pool"), kFirst);
}

TEST_F(HostNameCacheTest, SavesTheResolvedRecordsWhenItEnds) {
  clock.Advance(0x01020304 - Clock::Now());
  resolver.Add("ab", kFirst);
  {
    HostNameCache earlier;
    earlier.SetPath(folder.PathOf("DNS.dat"));
    earlier.LookupByName("ab");
    earlier.LookupByAddress(kSecond);
  }
  Bytes expected = {1, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 1, 4, 3, 2, 1, 'a', 'b'};
  expected.resize(48);
  EXPECT_EQ(folder.ReadBytes("DNS.dat"), expected);

  resolver.Add("ab", kSecond);
  cache.SetPath(folder.PathOf("DNS.dat"));
  cache.Load();
  EXPECT_EQ(cache.LookupByName("ab"), kFirst);
  EXPECT_EQ(cache.LookupByAddress(kFirst), "ab");
}

TEST_F(HostNameCacheTest, TakesWhatIsSoundOfADamagedFile) {
  Bytes file = {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 10, 0, 0, 1, 1, 0, 0, 0};
  file.resize(48 + 39, 'x');
  cache.SetPath(folder.Write("DNS.dat", file));
  cache.Load();
  EXPECT_TRUE(cache.LookupByName(std::string(31, 'x')).IsNone());

  file[0] = 1;
  folder.Write("DNS.dat", file);
  cache.Load();
  EXPECT_EQ(cache.LookupByName(std::string(31, 'x')), kFirst);
  ASSERT_TRUE(cache.Save());
  EXPECT_EQ(folder.ReadBytes("DNS.dat").size(), 48u);
}

}  // namespace
}  // namespace velmora
