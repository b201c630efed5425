/*
 * Checks who is subscribed to which stream of a server id and what the server is told when they
 * leave. Subscribers are kept by server id and kind, and when the last one leaves a stream, an
 * unsubscribe message goes out over the link. Operators leave by symbol index, which leads to the
 * server id if the server has given one and to a search by tag if not.
 */
#include "client/realtime/subscriptions.h"

#include "client/session_tables_test.h"

namespace velmora {
namespace {

using enum SubscriptionKind;
using testing::ElementsAre;
using testing::IsEmpty;

class SubscriptionsTest : public SessionTablesTest {
 protected:
  EVector<OpTag> Subscribers(uint32_t server_id, SubscriptionKind kind) {
    EVector<OpTag> subscribers;
    subscriptions.CopySubscribers(server_id, kind, subscribers);
    return subscribers;
  }

  void SubscribeToEveryStream(uint32_t server_id) {
    for (const auto kind : {kRealtime, kDelayed, kLevelII}) subscriptions.AddSubscriber(server_id, kFirst, kind);
  }

  static std::string Unsubscribe(uint8_t kind, uint8_t server_id) { return Wire({11, kind, server_id, 0, 0, 0}); }
};

TEST_F(SubscriptionsTest, TheLastToLeaveStopsTheStream) {
  // Adding kFirst again succeeds but does not list it twice, so a single removal below is enough
  // and the next one fails.
  for (const OpTag tag : {kFirst, kSecond, kFirst}) EXPECT_TRUE(subscriptions.AddSubscriber(0xFFFFFFFF, tag, kDelayed));
  EXPECT_THAT(Subscribers(0xFFFFFFFF, kDelayed), ElementsAre(kSecond, kFirst));
  EXPECT_FALSE(subscriptions.AddSubscriber(1, kFirst, SubscriptionKind{3}));

  EXPECT_FALSE(subscriptions.RemoveSubscriber(0xFFFFFFFF, kFirst, kRealtime));
  EXPECT_TRUE(subscriptions.RemoveSubscriber(0xFFFFFFFF, kFirst, kDelayed));
  EXPECT_FALSE(subscriptions.RemoveSubscriber(0xFFFFFFFF, kFirst, kDelayed));
  EXPECT_THAT(link.TakeSent(), IsEmpty());
  EXPECT_TRUE(subscriptions.RemoveSubscriber(0xFFFFFFFF, kSecond, kDelayed));
  EXPECT_THAT(link.TakeSent(), ElementsAre(Wire({11, 1, 0xFF, 0xFF, 0xFF, 0xFF})));
}

TEST_F(SubscriptionsTest, UnsubscribesByTheSymbolsServerId) {
  const uint32_t symbol = Answer("ABC", {"\1ABC", 7});
  SubscribeToEveryStream(7);
  // Server id 8 belongs to another symbol, so nothing may be sent for it although the same
  // operator subscribes there.
  SubscribeToEveryStream(8);
  EXPECT_TRUE(subscriptions.UnsubscribeOperator(symbol, kFirst));
  EXPECT_THAT(link.TakeSent(), ElementsAre(Unsubscribe(1, 7), Unsubscribe(0, 7)));
  // Leaving by symbol ends the realtime and delayed streams only. Level II has its own call, so
  // message 2 appears just here.
  EXPECT_TRUE(subscriptions.RemoveLevelIISubscriber(symbol, kFirst));
  EXPECT_THAT(link.TakeSent(), ElementsAre(Unsubscribe(2, 7)));
}

TEST_F(SubscriptionsTest, SearchesForTheOperatorWhenTheServerIdIsUnknown) {
  // No answer has come for this symbol, so it has no server id yet. Each call then finds one
  // stream by the operator's tag, realtime first and delayed next, and the third finds none.
  const uint32_t symbol = symbols.ResolveSymbol("#NYSE:ABC").index;
  SubscribeToEveryStream(7);
  EXPECT_TRUE(subscriptions.UnsubscribeOperator(symbol, kFirst));
  EXPECT_TRUE(subscriptions.UnsubscribeOperator(symbol, kFirst));
  EXPECT_FALSE(subscriptions.UnsubscribeOperator(symbol, kFirst));
  EXPECT_TRUE(subscriptions.RemoveLevelIISubscriber(symbol, kFirst));
  EXPECT_FALSE(subscriptions.RemoveLevelIISubscriber(symbol, kFirst));
  EXPECT_THAT(link.TakeSent(), ElementsAre(Unsubscribe(0, 7), Unsubscribe(1, 7), Unsubscribe(2, 7)));
}

TEST_F(SubscriptionsTest, ClearingTellsTheServerNothing) {
  SubscribeToEveryStream(7);
  subscriptions.ClearSubscribers();
  EXPECT_THAT(Subscribers(7, kLevelII), IsEmpty());
  EXPECT_THAT(link.TakeSent(), IsEmpty());
}

}  // namespace
}  // namespace velmora
