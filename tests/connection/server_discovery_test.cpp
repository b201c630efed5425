/*
 * Checks how a server list ranks servers, reads and writes datagrams, and exchanges hellos and
 * reports over loopback. The plain tests work on values or on a list that is not started, while
 * the fixture starts a list against a Peer that plays another machine. A hello reaches the peer
 * first and tells the list's own port; Tell sends reports to that port, so own_port must be set
 * before it is used. Tests advance the clock by hand, which makes the expected round trips exact.
 */
#include "connection/server_discovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <thread>

#include "connection/discovery_datagrams.h"
#include "foundation/etime.h"
#include "platform/path.h"
#include "platform/udp_socket.h"
#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::_;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

constexpr Ipv4Address kServer(10, 0, 0, 1);
constexpr uint32_t kOwnId = 0x0A0B0C0D;
constexpr uint32_t kOtherId = 0x77;

// Gives 0 when the list has no such entry, and Learns polls for that to change. A listed server
// without a measurement gives kNotMeasured instead, so the two cases stay apart.
uint16_t RoundTripOf(const SRServerList& list, Ipv4Address address, uint16_t port = kDefaultRouterPort) {
  ServerEntry entry{.address = address, .port = port};
  return list.GetEntry(entry) ? entry.round_trip : 0;
}

// The result is -1 when the newcomer ranks ahead of base, 1 when it ranks behind and 0 when
// nothing decides. A time 30 away settles it whatever the round trips, and 29 does not. Then the
// newcomer's round trip is held against 100 + 10: 109 wins, 111 loses, and only 110 passes the
// choice on to kind and address. That is why base against itself gives -1, and why a different
// port at 110 gives 0.
TEST(ServerOrderTest, RanksByFreshnessThenSpeedThenKindThenAddress) {
  const ServerEntry base{kServer, 1000, 1, ServerKind::kRouter, 100};
  const struct {
    ServerEntry newcomer;
    int order;
  } cases[] = {
      {{kServer, 1030, 1, ServerKind::kRouter, 9000}, -1},
      {{kServer, 970, 1, ServerKind::kRouter, 1}, 1},
      {{kServer, 0xFFFFFFFF, 1, ServerKind::kRouter, 9000}, -1},
      {{kServer, 971, 1, ServerKind::kRouter, 109}, -1},
      {{kServer, 1029, 1, ServerKind::kRouter, 111}, 1},
      {{kServer, 1000, 1, ServerKind::kLocalDataServer, 110}, -1},
      {{{9, 0, 0, 2}, 1000, 1, ServerKind::kRouter, 110}, -1},
      {{{11, 0, 0, 0}, 1000, 1, ServerKind::kRouter, 110}, 1},
      {{kServer, 1000, 2, ServerKind::kRouter, 110}, 0},
      {base, -1},
  };
  for (const auto& each : cases) EXPECT_EQ(CompareServerRank(each.newcomer, base), each.order) << &each - cases;
}

TEST(DiscoveryDatagramsTest, DirectsBroadcastsByAddressClass) {
  EXPECT_EQ(DirectedBroadcast({10, 1, 2, 3}).ToString(), "10.255.255.255");
  EXPECT_EQ(DirectedBroadcast({100, 64, 0, 1}).ToString(), "255.255.255.255");
  EXPECT_EQ(DirectedBroadcast({172, 16, 5, 9}).ToString(), "172.16.255.255");
  EXPECT_EQ(DirectedBroadcast({192, 168, 1, 7}).ToString(), "192.168.1.255");
  EXPECT_TRUE(IsOnNetworkOf({172, 16, 5, 9}, {172, 16, 0, 1}));
  EXPECT_FALSE(IsOnNetworkOf({172, 16, 5, 9}, {172, 17, 5, 9}));
}

TEST(DiscoveryDatagramsTest, ReadsOlderFormsButNothingCutShort) {
  // One type byte, four of id, four of time stamp and two of reply port, low byte first. The port
  // may be absent as a whole, which gives 9 bytes, but 10 bytes would hold half of it and are
  // refused.
  const Bytes hello = {1, 4, 3, 2, 1, 9, 0, 0, 0, 0x4E, 0xDC};
  for (size_t size = 0; size <= hello.size(); ++size) {
    EXPECT_EQ(ParseHello(std::span(hello).first(size)).has_value(), size == 9 || size == 11) << size;
  }
  // The first 17 bytes, up to the kind, are required. At 17 or 18 the round trip is missing or
  // halved and reads as kNotMeasured; from 19 on it is 30. Only the full 20 bytes are not a short
  // form.
  const Bytes report = {2, 4, 3, 2, 1, 9, 0, 0, 0, 10, 0, 0, 1, 0x3C, 0x5A, 2, 0, 30, 0, 0};
  for (size_t size = 0; size <= report.size(); ++size) {
    const auto parsed = ParseServerReport(std::span(report).first(size));
    ASSERT_EQ(parsed.has_value(), size >= 17) << size;
    if (!parsed) continue;
    EXPECT_EQ(parsed->server,
              (ServerEntry{kServer, 0, 23100, ServerKind::kRouter, size >= 19 ? uint16_t{30} : kNotMeasured}));
    EXPECT_EQ(parsed->short_form, size < 20);
  }
}

TEST(RankingTest, AMeasurementCountsTwiceForItsPortAndHearsayNotAtAll) {
  SRServerList list;
  int changes = 0;
  list.SetChangeCallback([&] { ++changes; });
  list.AddServer({.address = kServer, .port = 1, .round_trip = 100}, /*hello_first=*/true);
  list.AddServer({.address = kServer, .port = 2, .round_trip = 100}, /*hello_first=*/true);
  list.AddServer({.address = kServer, .port = 3, .kind = ServerKind::kAny}, /*hello_first=*/true);
  list.AddServer({.address = kServer, .port = 1, .round_trip = 5}, /*hello_first=*/true);
  EXPECT_EQ(changes, 0);

  // A measurement reaches all ports of the address and moves each a fifth of the way: port 2 goes
  // from 100 to (4 * 100 + 300) / 5 = 140. Port 1, which was measured itself, takes a second step
  // to (4 * 140 + 300) / 5 = 172. Port 3 had no value and takes 300 whole. The 5 added before with
  // hello_first left no trace, and the three updates make one change call.
  list.AddServer({.address = kServer, .time = 77, .port = 1, .round_trip = 300}, /*hello_first=*/false);
  EXPECT_THAT(list.GetCandidates(ServerKind::kRouter),
              ElementsAre(ServerEntry{kServer, 77, 1, ServerKind::kRouter, 172},
                          ServerEntry{kServer, 77, 2, ServerKind::kRouter, 140},
                          ServerEntry{kServer, 77, 3, ServerKind::kRouter, 300}));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(list.change_event().IsSet());

  list.AddServer({.address = kServer, .port = 1}, /*hello_first=*/false);
  EXPECT_EQ(RoundTripOf(list, kServer, 1), 172);
}

TEST(RankingTest, OffersOneKindAndNoReservedPort) {
  SRServerList list;
  for (const uint16_t port : {26100, 25100, 23100}) list.AddServer({.address = kServer, .port = port}, true);
  list.AddServer({.address = kServer, .port = 37773, .kind = ServerKind::kLocalDataServer}, true);
  EXPECT_THAT(list.GetCandidates(ServerKind::kRouter), ElementsAre(Field(&ServerEntry::port, 23100)));
  // The router on 23100 and the local data server remain; 26100 and 25100 are held back even when
  // any kind will do.
  EXPECT_EQ(list.GetCandidates(ServerKind::kAny).size(), 2u);
  EXPECT_THAT(list.CollectAddresses(0), ElementsAre(kServer));
}

TEST(RankingTest, ASilentServerFallsBehind) {
  FakeClock clock;
  SRServerList list;
  list.AddServer({.address = kServer, .time = ETime::Now().value(), .round_trip = 1000}, true);
  list.AddServer({.address = kLocalHost}, true);
  // The first silent minute costs nothing, then each one triples the round trip. The two calls in
  // a minute triple it once between them, not twice. 3 * 27000 = 81000 would not fit 16 bits, so
  // the value stops at 65534.
  for (const int expected : {1000, 3000, 9000, 27000, 65534, 65534}) {
    clock.Advance(60'000);
    list.CollectAddresses(0);
    list.CollectAddresses(1);
    EXPECT_EQ(RoundTripOf(list, kServer), expected);
  }
  EXPECT_EQ(RoundTripOf(list, kLocalHost), kNotMeasured);
}

// Another machine: collects what is sent to its port.
class Peer {
 public:
  // Takes the first free port from `wish` on.
  explicit Peer(Endpoint wish) : endpoint_(wish) {
    while (socket_.Bind(endpoint_) == SocketError::kAddressInUse) endpoint_.port += 10;
    // Started in the body, once every member that the thread uses exists. The loop ends when
    // Receive gives nothing, which the destructor brings about with Interrupt.
    thread_ = std::thread([this] {
      std::array<uint8_t, 100> buffer;
      while (const auto datagram = socket_.Receive(buffer)) {
        const std::lock_guard lock(mutex_);
        inbox_.emplace_back(datagram->bytes.begin(), datagram->bytes.end());
      }
    });
  }
  ~Peer() {
    socket_.Interrupt();
    thread_.join();
  }

  uint16_t port() const { return endpoint_.port; }
  bool HasMail() {
    const std::lock_guard lock(mutex_);
    return !inbox_.empty();
  }
  Bytes Next() {
    // Empty bytes mean that nothing came in time. The lock is dropped between this check and the
    // pop, which works because only the test's thread takes from the inbox.
    if (!Eventually([this] { return HasMail(); })) return {};
    const std::lock_guard lock(mutex_);
    Bytes next = std::move(inbox_.front());
    inbox_.pop_front();
    return next;
  }

 private:
  Endpoint endpoint_;
  UdpSocket socket_;
  std::mutex mutex_;
  std::deque<Bytes> inbox_;
  std::thread thread_;
};

class DiscoveryTest : public testing::Test {
 protected:
  static constexpr Ipv4Address kHere{127, 0, 2, 1};
  static constexpr Ipv4Address kThere{127, 0, 2, 2};

  DiscoveryTest() {
    resolver.SetLocalAddresses({kHere});
    // Puts the clock at exactly 0x1000, the stamp that the tests expect in hellos and count round
    // trips from.
    clock.Advance(0x1000 - Clock::Now());
  }

  // Under Wine all loopback addresses share their ports, so the list may not get the one that the peer has.
  uint16_t StartAndAskPort(SRServerList& asked) {
    // The port is read from the next datagram in the peer's inbox, so earlier hellos must have
    // been taken out before. Returns 0 if the list does not start.
    if (!asked.Start(folder.path())) return 0;
    asked.SendHelloToAll(kThere);
    return ParseHello(peer.Next()).value().reply_port.value();
  }
  void Start() { own_port = StartAndAskPort(list); }

  void Tell(std::span<const uint8_t> datagram, Ipv4Address to = kHere) { SendDatagram({to, own_port}, datagram); }
  bool Learns(Ipv4Address address) {
    return Eventually([&] { return RoundTripOf(list, address) != 0; });
  }
  // Broadcasts never leave the machine: the gate refuses them and keeps their endpoints, which are
  // counted here.
  ptrdiff_t Broadcasts() const { return std::ranges::count(gate.refused(), Endpoint{kBroadcastAddress, port}); }

  FakeClock clock;
  FakeResolver resolver;
  LoopbackGate gate;
  TempFolder folder;
  Peer peer{{kThere, 21000}};
  const uint16_t port = peer.port();
  uint16_t own_port = 0;
  // Declared last, so it is destroyed first, while the peer, gate, resolver and clock still exist.
  SRServerList list{port, kOwnId};
};

TEST_F(DiscoveryTest, GreetsTheHostsOfItsFileAndMeasuresTheReply) {
  resolver.Add("there", kThere);
  folder.Write("SRServers.ini", "\r\nunknown\r\nthere");
  ASSERT_TRUE(list.Start(folder.path()));
  const Bytes hello = peer.Next();
  ASSERT_THAT(hello, ElementsAre(1, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0x10, 0, 0, _, _));
  own_port = static_cast<uint16_t>(hello[9] | hello[10] << 8);
  EXPECT_EQ(Broadcasts(), 2);

  clock.Advance(40);
  // Echoes the list's own id and stamp. 40 have passed since the hello and the report adds 30 for
  // the way onward, which makes 70.
  Tell(Bytes{2, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0x10, 0, 0, 10, 0, 0, 1, 0x3C, 0x5A, 2, 0, 30, 0, 0});
  ASSERT_TRUE(Learns(kServer));
  EXPECT_THAT(list.GetCandidates(ServerKind::kAny),
              ElementsAre(ServerEntry{kServer, ETime::Now().value(), 23100, ServerKind::kRouter, 70}));

  // The learned server replaces the old lines, including the host that was greeted but never
  // reported as a server.
  ASSERT_TRUE(list.WriteIni());
  EXPECT_EQ(folder.ReadText("SRServers.ini"), "10.0.0.1" + std::string(kLineEnd));
}

TEST_F(DiscoveryTest, TakesOnlyWhatIsMeantForIt) {
  Start();
  const auto report = [](uint8_t host, uint32_t id, uint32_t stamp, uint16_t onward = 5, bool present = true) {
    return EncodeServerReport({present, id, stamp, {.address = {10, 0, 0, host}, .round_trip = onward}});
  };
  // Host 1 answers another list's hello and host 2 is the list's own announcement, so both are
  // dropped. Host 3 is in short form and counts despite the other id, with 1 + 5 = 6. Host 4 is an
  // announcement with stamp 0, from which no round trip is taken. Host 5 is announced and
  // withdrawn again.
  Tell(report(1, kOtherId, 0x0FFF));
  Tell(report(2, kOwnId, 0));
  Tell(std::span<const uint8_t>(report(3, kOtherId, 0x0FFF)).first(19));
  Tell(report(4, kOtherId, 0));
  Tell(report(5, kOtherId, 0));
  Tell(report(5, kOtherId, 0, 5, /*present=*/false));
  Tell(Bytes());
  // 0x100 + 65500 = 65756 is beyond 16 bits and must be capped rather than wrap to 220. Sent last,
  // so that once it is known the datagrams before it have been handled too.
  Tell(report(6, kOwnId, 0x0F00, 65500));
  ASSERT_TRUE(Learns({10, 0, 0, 6}));

  EXPECT_EQ(list.GetCandidates(ServerKind::kAny).size(), 3u);
  EXPECT_EQ(RoundTripOf(list, {10, 0, 0, 3}), 6);
  EXPECT_EQ(RoundTripOf(list, {10, 0, 0, 4}), kNotMeasured);
  EXPECT_EQ(RoundTripOf(list, {10, 0, 0, 6}), kLongestRoundTrip);
}

TEST_F(DiscoveryTest, ASecondProcessTakesTheNextLowerPort) {
  Start();
  SRServerList second(port, kOtherId);
  EXPECT_EQ(StartAndAskPort(second), own_port - 1);
}

TEST_F(DiscoveryTest, AnswersHellosWithWhatItAnnouncesAndWithdrawsItAtTheEnd) {
  Start();
  list.Announce({.address = kServer, .round_trip = 9});
  list.Announce({.address = kServer, .round_trip = 3});
  list.Announce({.address = kServer, .port = 1});
  list.Withdraw({.address = kServer, .port = 1});

  // Replies go to the hello's source, which on loopback is the main address.
  Peer asker({kLocalHost, 22000});
  Tell(EncodeHello({kOwnId, 0x0111, asker.port()}));
  Tell(EncodeHello({kOtherId, 0x0222, asker.port()}));
  EXPECT_THAT(asker.Next(), ElementsAre(2, 0x77, 0, 0, 0, 0x22, 2, 0, 0, 127, 0, 2, 1, 0x3C, 0x5A, 2, 0, 3, 0, 0));

  list.Stop();
  EXPECT_THAT(list.CopyAnnounced(), IsEmpty());
  // Two at the start, one for each of the four calls to Announce and Withdraw, and one as Stop
  // withdraws the server that is left.
  EXPECT_EQ(Broadcasts(), 2 + 4 + 1);
}

TEST_F(DiscoveryTest, GreetsKnownServersEveryMinuteAndFollowsANewLocalAddress) {
  list.AddServer({.address = kThere}, /*hello_first=*/true);
  ASSERT_TRUE(list.Start(folder.path()));
  const Millis started = Clock::Now();
  ASSERT_TRUE(clock.AdvanceUntil(5000, [&] { return peer.HasMail(); }));
  const Hello hello = ParseHello(peer.Next()).value();
  // Uses the stamp inside the hello, since the clock may have moved on by the time the peer has
  // it.
  EXPECT_GE(hello.sent_at - started, 60'000u);
  own_port = hello.reply_port.value();

  constexpr Ipv4Address kMoved(127, 0, 2, 3);
  resolver.SetLocalAddresses({kMoved});
  // Reports sent before the list listens on the new address are lost, so one is sent at each step.
  // The port must stay the same across the move.
  EXPECT_TRUE(clock.AdvanceUntil(5000, [&] {
    Tell(EncodeServerReport({.instance_id = kOtherId, .server = {.address = kServer}}), kMoved);
    return RoundTripOf(list, kServer) != 0;
  }));
}

TEST_F(DiscoveryTest, NeverMakesItsCallerPauseAndCanStartAgain) {
  // Not an address of this machine, so the list cannot start; the rounds below show that it can be
  // started after that.
  resolver.SetLocalAddresses({{192, 0, 2, 1}});
  EXPECT_FALSE(list.Start(folder.path()));

  resolver.SetLocalAddresses({kHere});
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(list.Start(folder.path()));
    list.AddServer({.address = kThere}, /*hello_first=*/true);
    list.AddServer({.address = kServer}, /*hello_first=*/true);
    EXPECT_TRUE(ParseHello(peer.Next()));
    list.Stop();
    EXPECT_FALSE(list.IsRunning());
  }
  EXPECT_EQ(Clock::Now(), 0x1000u);
}

}  // namespace
}  // namespace velmora
