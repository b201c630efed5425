/*
 * Checks the layers of a connection from the bottom up: the timer, the ring that holds received
 * messages, the queue that frames outgoing ones, and the socket that joins them. The first three
 * are driven directly with chosen values. The socket tests connect to a scripted router before
 * each test, and then send bytes from one end and look at what the other end gets. A frame is a
 * two-byte length, low byte first, followed by that many bytes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <numeric>
#include <random>

#include "connection/framed_socket.h"
#include "connection/periodic_timer.h"
#include "connection/receive_ring.h"
#include "router/scripted_router.h"
#include "support/eventually.h"
#include "support/fake_network.h"

namespace velmora {
namespace {

using router::Message;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Ring and socket hand out views of their own buffers, so a message is copied before it is popped
// or more is received.
Message Copy(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

Message Counting(size_t size, uint8_t first) {
  Message message(size);
  std::iota(message.begin(), message.end(), first);
  return message;
}

TEST(PeriodicTimerTest, CatchesUpOnePeriodACheckAcrossTheWrap) {
  // The start lies 150 before the wrap. At 60 two periods of 100 have passed, so two checks
  // succeed and the third fails; the next is due at 150, hence 90 remaining. The step back to 10
  // is before the last due time of 50, and the timer fires and starts anew from there.
  PeriodicTimer timer(0u - 150, 100);
  EXPECT_FALSE(timer.Check(0u - 51));
  EXPECT_TRUE(timer.Check(60));
  EXPECT_TRUE(timer.Check(60));
  EXPECT_FALSE(timer.Check(60));
  EXPECT_EQ(timer.Remaining(60), 90u);

  EXPECT_TRUE(timer.Check(10)) << "the clock went back";
  EXPECT_EQ(timer.Remaining(10), 100u);
  timer.MakeDue();
  EXPECT_TRUE(timer.Check(11));
}

TEST(ReceiveRingTest, BehavesLikeAQueueWhileItWrapsAndFills) {
  ReceiveRing ring;
  ASSERT_TRUE(ring.Allocate(64));
  std::deque<Message> model;
  // The fixed seed makes each run take the same steps, so a failure can be repeated.
  std::mt19937 random(1);
  int refusals = 0;
  for (int step = 0; step < 20'000; ++step) {
    if (random() % 2 == 0) {
      // Sizes run from 1 to 28, the largest that an empty ring of 64 must take wherever its read
      // position stands.
      const Message message = Counting(1 + random() % 28, static_cast<uint8_t>(step));
      if (ring.TryPush(message)) {
        model.push_back(message);
      } else {
        ASSERT_FALSE(model.empty()) << "an empty ring takes every message of up to 64 / 2 - 4 bytes";
        ++refusals;
      }
    } else if (!model.empty()) {
      ASSERT_EQ(Copy(ring.Front()), model.front());
      ring.Pop();
      model.pop_front();
    }
    ASSERT_EQ(ring.Fill() == 0, model.empty());
  }
  // Without a refusal the run would never have tried a full ring.
  EXPECT_GT(refusals, 0);
}

TEST(SendQueueTest, FramesBehindAWriteLeaveTogetherWithTheUrgentOnesFirst) {
  SendQueue queue;
  const auto add = [&](uint8_t byte, bool urgent) {
    *queue.Reserve(5) = byte;
    queue.Commit(urgent, /*length=*/1);
  };
  add('a', false);
  ASSERT_THAT(queue.NextWrite(), ElementsAre(1, 0, 'a'));
  queue.Written(2);
  add('U', true);
  add('b', false);
  add('V', true);
  add('c', false);
  add('W', true);
  // The rest of a frame that is partly written goes out alone and first; an urgent frame put
  // before it would break the stream for the receiver. After that the urgent frames pass the
  // others, and each group keeps its order.
  ASSERT_THAT(queue.NextWrite(), ElementsAre('a'));
  queue.Written(1);
  EXPECT_THAT(Copy(queue.NextWrite()),
              ElementsAreArray<uint8_t>({1, 0, 'U', 1, 0, 'V', 1, 0, 'W', 1, 0, 'b', 1, 0, 'c'}));
}

class FramedSocketTest : public testing::Test {
 protected:
  // The router's address carries its port, so the 1 given here is not used.
  void SetUp() override { ASSERT_EQ(socket.Connect(router.address(), 1, never), SocketError::kNone); }

  bool Send(const Message& message) {
    uint8_t* const room = socket.AllocSend(static_cast<uint32_t>(message.size()));
    if (!room) return false;
    std::ranges::copy(message, room);
    // A length of 0 sends all that was allocated.
    return socket.Send(/*urgent=*/false, /*length=*/0);
  }

  // Waits for something to arrive and reads it.
  TcpSocket::Transfer Read() {
    EXPECT_TRUE(Eventually([&] { return socket.Wait(Deadline::After(100)).read; }));
    return socket.Receive();
  }

  const std::atomic<bool> never{false};
  router::ScriptedRouter router;
  FramedSocket socket;
};

TEST_F(FramedSocketTest, AssemblesMessagesHoweverTheyAreCut) {
  std::vector<Message> messages;
  for (const uint8_t byte : Message{3, 0, 'a', 'b', 'c', 0, 0, 1, 0, 'd'}) {
    router.SendBytes({byte});
    ASSERT_EQ(Read().size, 1u);
    // An empty result stands both for a message that is still incomplete and for the frame of
    // length 0 in the middle, so neither is collected.
    if (const auto message = socket.NextMessage(); !message.empty()) messages.push_back(Copy(message));
  }
  EXPECT_THAT(messages, ElementsAre(Message{'a', 'b', 'c'}, Message{'d'}));
  EXPECT_EQ(socket.bytes_received(), 10u);
}

TEST_F(FramedSocketTest, HandsOutOwnBuffersAndRawBytes) {
  router.SendBytes({2, 0, 'h', 'i', 'x', 'y'});
  ASSERT_EQ(Read().size, 6u);
  EXPECT_THAT(socket.ReceiveAlloc(), ElementsAre('h', 'i'));
  socket.ReleaseReceive();

  router.SendBytes({'z'});
  Message raw(3);
  // The two bytes left behind the framed message come first, and then the call waits for the
  // third.
  EXPECT_EQ(socket.RecvExact(raw, 30), 3u);
  EXPECT_THAT(raw, ElementsAre('x', 'y', 'z'));
  router.Close();
  EXPECT_EQ(socket.RecvExact(raw, 30), 0u);
}

TEST_F(FramedSocketTest, ContinuesPartialWritesAndCutsOversizeFrames) {
  router.Accept();
  // The router has accepted but reads nothing yet, so the frames fill the system's buffers until a
  // write stays unfinished.
  int count = 0;
  while (!socket.IsWriteInFlight()) ASSERT_TRUE(Send(Counting(65'000, static_cast<uint8_t>(count++))));
  ASSERT_TRUE(Send({'!'}));

  // The rest must be written while this thread reads at the router, since neither side can finish
  // alone.
  auto writing = std::async(std::launch::async, [&] {
    return Eventually([&] {
      if (socket.Wait(Deadline::After(100)).write) socket.OnWriteComplete();
      return !socket.IsWriteInFlight();
    });
  });
  // A frame holds at most 65,000 bytes with its header, so 64,998 of each message arrive. The last
  // frame adds 1 + 2 bytes to the count.
  for (int i = 0; i < count; ++i) ASSERT_TRUE(router.Next() == Counting(64'998, static_cast<uint8_t>(i))) << i;
  EXPECT_EQ(router.Next(), Message{'!'});
  ASSERT_TRUE(writing.get());
  EXPECT_EQ(socket.bytes_sent(), count * 65'000u + 3);
}

TEST_F(FramedSocketTest, AFailedWriteRaisesNoSignalAndBlocksNothing) {
  router.Reset();
  EXPECT_EQ(Read().size, 0u);
  // On POSIX systems a write to a connection that is gone can raise SIGPIPE, which would end the
  // test program here.
  EXPECT_FALSE(Send({1}));
  EXPECT_FALSE(socket.IsWriteInFlight());
  socket.Close(/*abortive=*/false);
  EXPECT_EQ(socket.AllocSend(1), nullptr);

  ASSERT_EQ(socket.Connect("127.0.0.1", router.port(), never), SocketError::kNone);
  EXPECT_TRUE(Send({2}));
  // The message that failed before does not turn up on the new connection.
  EXPECT_EQ(router.Next(), Message{2});
}

TEST_F(FramedSocketTest, ACancelledAttemptLeavesItClosedAndUsable) {
  socket.Close(/*abortive=*/false);
  const std::atomic<bool> cancelled = true;
  EXPECT_EQ(socket.Connect("127.0.0.1", router.port(), cancelled), SocketError::kConnectionAborted);
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_EQ(socket.Connect("127.0.0.1", router.port(), never), SocketError::kNone);
}

TEST_F(FramedSocketTest, NeverConnectsToAnAddressThatMeansNothing) {
  socket.Close(/*abortive=*/false);
  const LoopbackGate gate;
  EXPECT_EQ(socket.Connect("0.0.0.0", router.port(), never), SocketError::kAddressNotAvailable);
  // 400 is out of range, yet the text is treated as an address and not looked up as a host name.
  EXPECT_EQ(socket.Connect("1.2.3.400", router.port(), never), SocketError::kAddressNotAvailable);
  EXPECT_EQ(socket.Connect("unknown.example", router.port(), never), SocketError::kHostNotFound);
  EXPECT_TRUE(gate.refused().empty());
  EXPECT_FALSE(socket.IsOpen());
}

}  // namespace
}  // namespace velmora
