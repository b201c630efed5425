/*
 * Opens a topic set through the function table that the client hands out, checks the request that
 * reaches the router, and follows the router's notice back to the host's sink.
 */
#include <atomic>

#include "end_to_end/host_fixture.h"
#include "router/list_messages.h"
#include "support/eventually.h"
#include "velmora/topic_query_set.h"

namespace velmora {
namespace {

class FlagSink final : public ITopicSink {
 public:
  void OnNotify() override { called = true; }

  // Atomic because the test polls it while the notification may come in on another thread.
  std::atomic<bool> called = false;
};

using TopicSetTest = HostFixture;

TEST_F(TopicSetTest, OpensThroughTheInterfaceTable) {
  ASSERT_TRUE(BecomeReady());
  const auto* table = reinterpret_cast<const FrontInterfaceTable*>(client.GetParam(kParamInterfaceTable));
  TopicQuerySet* set = table->CreateTopicSet("A,B");
  ASSERT_NE(set, nullptr);

  static FlagSink sink;  // The set lives as long as the library.
  set->Init(&sink);
  EXPECT_EQ(router.Expect(MessageType::kTopic), (router::Message{100, 0, 'A', ',', 'B'}));
  router.Send(router::TopicNotice());
  EXPECT_TRUE(Eventually([] { return sink.called.load(); }));
}

}  // namespace
}  // namespace velmora
