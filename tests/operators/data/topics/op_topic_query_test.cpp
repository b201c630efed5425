/*
 * Checks topic queries in two parts: sets that tell the server which topics they want and pass its
 * notices to sinks, and paging, where a query fetches lists of items through a shared store. The
 * expected messages are raw bytes that start with the letter d and a byte for the kind of message.
 * They are written as std::string literals with the s suffix, since a plain C string would end at
 * the first zero byte.
 */
#include "operators/data/topics/op_topic_query.h"

#include <gmock/gmock.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/byte_writer.h"
#include "router/list_messages.h"
#include "support/fake_server_link.h"
#include "support/operator_test.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class CountingSink final : public ITopicSink {
 public:
  void OnNotify() override { ++calls; }

  // Atomic, so a count may come from another thread than the one that reads it.
  std::atomic<int> calls = 0;
};

class TopicSetTest : public ConnectedOperatorTest {
 protected:
  void SetUp() override { BecomeReady(); }

  std::vector<std::string> SentTexts() {
    std::vector<std::string> texts;
    for (const auto& message : Sent(MessageType::kTopic)) texts.emplace_back(AsText(message));
    return texts;
  }

  CountingSink sink;
};

// Empty and repeated names are dropped, and case matters, so AB is already there but ab is new. A
// call that changes nothing sends nothing.
TEST_F(TopicSetTest, SendsTheListAtInitAndThenWhatChanges) {
  TopicQuerySet* set = OpTopicQuery::OpenSet(manager(), "AB,,CD,AB");
  EXPECT_THAT(SentTexts(), IsEmpty());
  set->Init(&sink);
  set->Add("EF,AB,ab");
  set->Remove("XY");
  set->Add(nullptr);
  set->Remove("CD,XY,AB");
  EXPECT_THAT(SentTexts(), ElementsAre("d\000AB,CD"s, "d\001EF,ab", "d\002CD,AB"));
}

TEST_F(TopicSetTest, AListThatWasEmptyAtInitWaitsForAnotherInit) {
  TopicQuerySet* set = OpTopicQuery::OpenSet(manager(), "");
  set->Init(&sink);
  set->Add("AB");
  // An empty list still sends a message at Init, with a fixed word in place of the topics.
  EXPECT_THAT(SentTexts(), ElementsAre("d\000sucks"s));
  set->Init(&sink);
  EXPECT_THAT(SentTexts(), ElementsAre("d\000AB"s));
}

TEST_F(TopicSetTest, EveryMessageCallsEverySinkOnce) {
  for (const char* text : {"AB", "AB", "CD"}) OpTopicQuery::OpenSet(manager(), text)->Init(&sink);
  // This set has no sink, so the count below stays at three. Equal texts share an operator, which
  // leaves two.
  OpTopicQuery::OpenSet(manager(), "AB");
  EXPECT_EQ(manager().CountLive(OpType::kTopicQuery), 2u);
  Receive(router::TopicNotice());
  EXPECT_EQ(sink.calls, 3);
}

class TopicPagingTest : public OperatorTest {
 protected:
  TopicPagingTest() {
    OpTopicQuery::OpenSet(manager(), "AB");
    query = &Live<OpTopicQuery>(OpType::kTopicQuery);
    query->UseStore(store);
    // The tag as its four raw bytes, the form in which messages carry it.
    tag = AsText(ByteWriter().U32(static_cast<uint32_t>(query->tag())).bytes());
  }
  // Unloading here comes before the members are destroyed, so the operators are gone while the
  // store and the link still exist.
  ~TopicPagingTest() override { Unload(); }

  static std::string Item(char id) { return "\0\1"s + id + std::string(3 + 24, '\0') + "\1a\2\0bb\0\0"s; }
  bool Reply(const std::string& data) { return store.OnReply(AsBytes(data)); }

  FakeServerLink link;
  TopicItemStore store{&link};
  OpTopicQuery* query;
  std::string tag;
};

TEST_F(TopicPagingTest, AsksForPagesOfTheQuery) {
  query->SetQuery(5, "x&Symbols=A,B&Topics=T");
  query->SetQuery(10, "x&Topics=T");
  // Numbers are little-endian and the escapes octal, so \12 is a count of 10 and \16 below is 14.
  EXPECT_THAT(link.TakeSent(), ElementsAre("d\1\7\0"s + tag + "\5\0\0\0\0\0\0\0A,B\0T\0"s,
                                           "d\1\5\0"s + tag + "\12\0\0\0\0\0\0\0T\0\0"s));

  EXPECT_FALSE(query->SetWindow(0, true));
  // The window is accepted, but nothing is sent while the page for the last query is still
  // awaited.
  EXPECT_TRUE(query->SetWindow(20, true));
  EXPECT_THAT(link.TakeSent(), IsEmpty());

  EXPECT_TRUE(Reply("\1\0"s + tag + Item(3)));
  EXPECT_TRUE(Reply("\0"s + Item(4) + "\1\0d"s));
  EXPECT_THAT(query->new_item_ids(), ElementsAre(4));
  query->SetWindow(20, true);  // From -19, where -10 was asked for: 3 + 10 + 1 items at offset -9.
  EXPECT_THAT(link.TakeSent(), ElementsAre("d\1\5\0"s + tag + "\16\0\0\0\xF7\xFF\xFF\xFFT\0\0"s));
}

TEST_F(TopicPagingTest, AsksOnlyForTheItemsThatTheStoreLacks) {
  store.InsertItem({.id = 3});
  query->SetQuery(5, "x");
  link.TakeSent();
  // The reply lists the ids 3 and 7. Item 3 is in the store and is taken at once; 7 is requested
  // and stays out of the list until then.
  EXPECT_TRUE(Reply("\4\0"s + tag + "\2\0\0\0\3\0\0\0\7\0\0\0"s));
  EXPECT_THAT(query->item_ids(), ElementsAre(3));
  EXPECT_THAT(link.TakeSent(), ElementsAre("d\4\0\0"s + tag + "\1\0\0\0\7\0\0\0"s));
}

TEST_F(TopicPagingTest, DropsRepliesThatAreMalformedOrForAStranger) {
  query->SetQuery(5, "x");
  // The cases are an empty message, an unknown kind, a foreign tag, an item cut to 35 of its 38
  // bytes, a text said to be longer than it is, and a count far beyond the data.
  for (const std::string& data :
       {""s, "\3\0"s + tag, "\1\0\xEF\xBE\xAD\xDE"s + Item(3), "\1\0"s + tag + Item(3).substr(0, 35),
        "\0"s + Item(3) + "\2\0d"s, "\4\0"s + tag + "\xFF\xFF\xFF\xFF\3\0\0\0"s}) {
    EXPECT_FALSE(Reply(data)) << testing::PrintToString(data);
  }
  // One of the messages held item 3 in full and failed after it, so nothing may be stored before
  // the whole message is read.
  EXPECT_FALSE(store.HasItem(3));
  EXPECT_THAT(query->item_ids(), IsEmpty());
}

}  // namespace
}  // namespace velmora
