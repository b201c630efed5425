#include "platform/network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "platform/udp_socket.h"
#include "support/fake_network.h"

namespace velmora {
namespace {

using testing::ElementsAre;

TEST(Ipv4AddressTest, KeepsTheFirstNumberInTheLowestByte) {
  const auto address = Ipv4Address::Parse("192.168.1.255");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->value(), 0xFF01A8C0u);
  EXPECT_EQ(address->ToString(), "192.168.1.255");
}

TEST(ResolveHostAddressTest, AsksTheNameServiceOnlyForNames) {
  FakeResolver resolver;
  resolver.Add("router", {10, 0, 0, 1});
  resolver.Add("1st-router", {10, 0, 0, 2});
  for (const char* bad : {"", "1st-router", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..3.4", "1.2.3.-4", "0.0.0.0"}) {
    EXPECT_FALSE(ResolveHostAddress(bad)) << bad;
  }
  EXPECT_EQ(ResolveHostAddress("1.2.3.4"), Ipv4Address(1, 2, 3, 4));
  EXPECT_EQ(resolver.questions(), 0);
  EXPECT_EQ(ResolveHostAddress("router"), Ipv4Address(10, 0, 0, 1));
  EXPECT_FALSE(ResolveHostAddress("unknown"));
}

class UdpSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    while (socket.Bind(local) == SocketError::kAddressInUse) ++local.port;
  }

  Endpoint local{{127, 0, 1, 1}, 20000};
  UdpSocket socket;
  std::array<uint8_t, 3> buffer{};
};

TEST_F(UdpSocketTest, ReceivesDatagramsInOrderAndCutToTheBuffer) {
  ASSERT_TRUE(SendDatagram(local, std::array<uint8_t, 2>{1, 2}));
  ASSERT_TRUE(SendDatagram(local, std::array<uint8_t, 5>{3, 4, 5, 6, 7}));

  const auto first = socket.Receive(buffer);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->source.IsLoopback());
  EXPECT_THAT(first->bytes, ElementsAre(1, 2));
  const auto second = socket.Receive(buffer);
  ASSERT_TRUE(second);
  EXPECT_THAT(second->bytes, ElementsAre(3, 4, 5));
}

TEST_F(UdpSocketTest, HoldsItsPortAloneAndCanBeInterrupted) {
  UdpSocket rival;
  EXPECT_EQ(rival.Bind(local), SocketError::kAddressInUse);

  std::thread receiver([&] { EXPECT_FALSE(socket.Receive(buffer)); });
  socket.Interrupt();
  receiver.join();
  EXPECT_FALSE(socket.Receive(buffer));
}

TEST_F(UdpSocketTest, PassesTheGate) {
  LoopbackGate gate;
  const Endpoint outside{{192, 0, 2, 1}, 9};
  const Endpoint anywhere{{}, 20000};
  EXPECT_FALSE(SendDatagram(outside, buffer));
  EXPECT_EQ(socket.Bind(anywhere), SocketError::kAddressNotAvailable);
  EXPECT_THAT(gate.refused(), ElementsAre(outside, anywhere));
}

}  // namespace
}  // namespace velmora
