/*
 * Checks the two ways to pass bytes between parties: a queue that stores each message behind a
 * two-byte length, and a pair of named shared memory areas with an event for each side. The queue
 * is compared with a plain deque, and the channel is opened as server and client within one
 * process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "connection/locked_message_queue.h"
#include "connection/shared_memory_channel.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;

TEST(LockedMessageQueueTest, BehavesLikeAPlainQueue) {
  LockedMessageQueue queue;
  std::deque<Bytes> model;
  uint32_t fill = 0;
  // The fixed seed repeats the same steps in each run. Messages have at least one byte, because a
  // Pop result of 0 means that the queue is empty.
  std::minstd_rand random(1);
  for (int step = 0; step < 3000; ++step) {
    if (random() % 2 == 0) {
      model.emplace_back(1 + random() % 300, static_cast<uint8_t>(step));
      ASSERT_TRUE(queue.Push(model.back()));
      fill += static_cast<uint32_t>(model.back().size() + 2);
    } else if (Bytes out; queue.Pop(out) != 0) {
      ASSERT_FALSE(model.empty());
      ASSERT_EQ(out, model.front());
      fill -= static_cast<uint32_t>(out.size() + 2);
      model.pop_front();
    } else {
      ASSERT_TRUE(model.empty());
    }
    ASSERT_EQ(queue.Fill(), fill);
  }
}

TEST(LockedMessageQueueTest, CompactsBeforeItGrows) {
  LockedMessageQueue queue;
  ASSERT_TRUE(queue.SetCapacity(20));
  Bytes out;
  ASSERT_TRUE(queue.Push(Bytes(10, 1)));
  ASSERT_EQ(queue.Pop(out), 10u);
  // Each message takes 12 bytes. The second would end at 24 of 20, so the space freed by the first
  // is reclaimed; the third finds 12 bytes still in use and forces growth.
  ASSERT_TRUE(queue.Push(Bytes(10, 2)));
  EXPECT_EQ(queue.GetCapacity(), 20);
  ASSERT_TRUE(queue.Push(Bytes(10, 3)));
  EXPECT_EQ(queue.GetCapacity(), 30);

  queue.Reset();
  EXPECT_TRUE(queue.IsEmpty());
}

TEST(LockedMessageQueueTest, RefusesWhatItsLengthFieldCannotTell) {
  LockedMessageQueue queue;
  EXPECT_FALSE(queue.Push({}));
  // Two bytes can state a length of at most 65535.
  EXPECT_FALSE(queue.Push(Bytes(65536)));
  EXPECT_FALSE(queue.SetCapacity(-1));
  EXPECT_FALSE(queue.HasData());

  Bytes out;
  ASSERT_TRUE(queue.Push(Bytes(65535)));
  EXPECT_EQ(queue.Pop(out), 65535u);
}

TEST(SharedMemoryChannelTest, ConnectsAClientToAServer) {
  SharedMemoryChannel server;
  SharedMemoryChannel client;
  EXPECT_FALSE(client.Open(false, "Channel", 0, 0));
  // Each area begins with a 16-byte header, so 15 bytes are too few.
  EXPECT_FALSE(server.Open(true, "Channel", 15, 100));

  ASSERT_TRUE(server.Open(true, "Channel", 0x1010, 100));
  ASSERT_TRUE(client.Open(false, "Channel", 0, 0));
  // The header starts with the size left for data, low byte first: 0x1010 less 16 is 0x1000. The
  // client passes no sizes and finds the server's.
  EXPECT_THAT(client.server_out().first(16), ElementsAre(0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(client.server_in()[0], 84);

  client.server_in()[99] = 7;
  client.server_event().Set();
  // Setting an event twice releases just one wait, so signals are not counted.
  client.server_event().Set();
  EXPECT_FALSE(server.client_event().Wait(0));
  EXPECT_TRUE(server.server_event().Wait(0));
  EXPECT_FALSE(server.server_event().Wait(0));
  EXPECT_EQ(server.server_in()[99], 7);

  client.Close();
  server.Close();
  // With both sides closed, the name no longer exists.
  EXPECT_FALSE(client.Open(false, "Channel", 0, 0));
}

}  // namespace
}  // namespace velmora
