#include "client/requests/requests.h"

#include "client/session_tables_test.h"
#include "records/trace_filter.h"
#include "support/fake_clock.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using testing::IsEmpty;

class RequestsTest : public SessionTablesTest {
 protected:
  std::string Sent(bool result) {
    EXPECT_TRUE(result);
    const auto sent = link.TakeSent();
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? "" : sent.front();
  }

  void MoveClockToLowByte(uint8_t low_byte) { clock.Advance(static_cast<uint8_t>(low_byte - clock.Now())); }

  FakeClock clock;
  const uint32_t with_id = Answer("ABC", {"\1ABC", 0x0107});
  const uint32_t without_id = symbols.ResolveSymbol("#NASDAQ:XYZ").index;
  const std::string tag = Wire({0x44, 0x33, 0x22, 0x11});
};

TEST_F(RequestsTest, BuildsTheShortMessages) {
  EXPECT_EQ(Sent(requests.SendEcho()), Wire({3}));
  EXPECT_EQ(Sent(requests.RequestPermissions()), Wire({22}));
  EXPECT_EQ(Sent(requests.RequestServerList()), Wire({19, 0}));
  EXPECT_EQ(Sent(requests.SendUnsubscribe(0x0107, SubscriptionKind::kLevelII)), Wire({11, 2, 7, 1, 0, 0}));
  EXPECT_EQ(Sent(requests.SendSymbolListRequest(5, "AB", kFirst)), Wire({34, 5, 0, 0}) + tag + "AB\0"s);
  EXPECT_EQ(Sent(requests.SendCommandText("go")), Wire({50, 'g', 'o', 0}));
  EXPECT_EQ(Sent(requests.SendTopicRequest("go", 2)), Wire({100, 2, 'g', 'o'}));
  MoveClockToLowByte(0x0F);
  EXPECT_EQ(Sent(requests.SendMaskedText(9, "AB")), Wire({50, 9, 0x4E, 0x4D, 0x0F}));
  EXPECT_EQ(link.paused_ms, 0u);
}

TEST_F(RequestsTest, NamesASymbolByItsServerIdOrElseByItsText) {
  EXPECT_EQ(Sent(requests.SendSnapshotRequest(with_id, kFirst, true, 0x83)), Wire({10, 1, 1, 0x83, 7, 1, 0, 0}) + tag);
  EXPECT_EQ(Sent(requests.SendSnapshotRequest(without_id, kFirst, false, 1)),
            Wire({10, 1, 0, 1, 0, 0, 0, 0}) + tag + "~\2XYZ\0"s);
  EXPECT_EQ(Sent(requests.SendLevelIISubscription(with_id, kFirst, true)), Wire({43, 0, 1, 0, 7, 1, 0, 0}) + tag);
  EXPECT_EQ(Sent(requests.SendLevelIISubscription(without_id, kFirst, false)),
            Wire({43, 0, 0, 0, 0, 0, 0, 0}) + tag + "~\2XYZ\0"s);
}

TEST_F(RequestsTest, BuildsAHistoryRequest) {
  const HistoryRequest request{HistoryKind::kMinuteTrades, with_id, kFirst, 0x0201, 0x0403, 0x0605, true};
  EXPECT_EQ(Sent(requests.SendHistoryRequest(request)),
            Wire({4, 2, 1, 0, 7, 1, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0}) + tag);
}

TEST_F(RequestsTest, TheFilterFollowsTheSymbolsText) {
  const TraceFilter filter{.kind_filter_on = 1,
                           .ask = 1,
                           .info = 2,
                           .min_size = 500,
                           .exchanges = {'n', 'p'},
                           .min_price = 1.0f,
                           .max_price = 2.5f,
                           .exchange_count = 2};
  EXPECT_EQ(
      Sent(requests.SendHistoryRequest({.symbol_index = without_id, .tag = kFirst, .from = 9, .filter = &filter})),
      Wire({4, 0, 0, 1, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0}) + tag + "~\2XYZ\0"s +
          Wire({26, 1, 0, 1, 0, 2, 0xF4, 1, 0, 0, 2, 'n', 0, 0, 0, 'p', 0, 0, 0}) +
          Wire({0, 0, 0x80, 0x3F, 0, 0, 0x20, 0x40}));
}

TEST_F(RequestsTest, ChoosesTheShortFormAndTheFlags) {
  const TraceFilter filter;
  const struct {
    HistoryRequest request;
    char short_form, flags;
  } cases[] = {{{.from = 1, .to = 216000, .filter = &filter}, 1, 1},
               {{.from = 1, .to = 216001, .filter = &filter}, 0, 1},
               {{.from = 2, .to = 1, .filter = &filter, .extend = true}, 0, 3},
               {{.from = 1, .filter = &filter, .begin_given = true}, 0, 5},
               {{.from = 1, .to = 2, .extend = true, .open = true}, 0, 6}};
  for (const auto& [request, short_form, flags] : cases) {
    const std::string message = Sent(requests.SendHistoryRequest(request));
    EXPECT_EQ(message.at(3), short_form);
    EXPECT_EQ(message.at(8), static_cast<char>(short_form ? 50 : request.from));
    EXPECT_EQ(message.at(18), flags);
  }
}

TEST_F(RequestsTest, PacesRequestsOutsideUserMode) {
  requests.SendHistoryRequest({});
  EXPECT_EQ(link.paused_ms, 40u);
  requests.SendSnapshotRequest(with_id, kFirst, false, 1);
  EXPECT_EQ(link.paused_ms, 45u);
  requests.SetUserMode(true);
  requests.SendHistoryRequest({});
  requests.SendSnapshotRequest(with_id, kFirst, false, 1);
  EXPECT_EQ(link.paused_ms, 45u);
}

TEST_F(RequestsTest, WhileLoggedOffOnlyATopicQueryGoesOut) {
  link.logged_on = false;
  const uint16_t codes[] = {2};
  EXPECT_FALSE(requests.SendEcho());
  EXPECT_FALSE(requests.SendHistoryRequest({}));
  EXPECT_FALSE(requests.SendLevelIIRequest(kFirst, 1));
  EXPECT_FALSE(requests.SendLevelIIListRequest(kFirst, codes));
  EXPECT_FALSE(requests.SendTopListRequest(1, TopListAction::kBind, kFirst));
  EXPECT_EQ(Sent(requests.SendTopicRequest("", 0)), Wire({100, 0}));

  EXPECT_EQ(link.paused_ms, 0u);
  EXPECT_EQ(requests.codes().GetCodeTableEntry(1), std::nullopt);
  EXPECT_EQ(requests.codes().GetCodeTableEntry(2), std::nullopt);
  EXPECT_EQ(requests.top_lists().BoundOperator(1), OpTag::kNone);
}

TEST_F(RequestsTest, ReportsWhatCannotBeSent) {
  EXPECT_EQ(Sent(requests.SendCommandText(std::string(254, 'x'))).size(), 256u);
  EXPECT_FALSE(requests.SendCommandText(std::string(255, 'x')));
  link.has_room = false;
  EXPECT_FALSE(requests.SendHistoryRequest({}));
  EXPECT_THAT(link.TakeSent(), IsEmpty());
}

TEST_F(RequestsTest, AsksOnlyForParticipantsThatHaveNoEntry) {
  EXPECT_EQ(Sent(requests.SendLevelIIRequest(kFirst, 0x0102)), Wire({43, 1, 0, 0}) + tag + Wire({1, 0, 2, 1}));
  const uint16_t codes[] = {5, 0x0102, 0xFFFF, 5};
  EXPECT_EQ(Sent(requests.SendLevelIIListRequest(kFirst, codes)),
            Wire({43, 1, 0, 0}) + tag + Wire({2, 0, 0xFF, 0xFF, 5, 0}));
  EXPECT_EQ(Sent(requests.SendLevelIIListRequest(kFirst, codes)), Wire({43, 1, 0, 0}) + tag + Wire({0, 0}));
}

TEST_F(RequestsTest, LearnsTheNamesOfParticipants) {
  CodeTable& codes = requests.codes();
  requests.SendLevelIIRequest(kFirst, 2);
  const std::string reply = Wire({43, 1, 0, 0}) + tag + "\3\0"s + "\2\0WXYZ"s + "\1\0PQ\0Z"s + "\3\0LATE"s;
  EXPECT_FALSE(codes.OnCodeTableUpdate(AsBytes(reply).first(reply.size() - 1)));
  EXPECT_EQ(codes.GetCodeTableEntry(2), "");

  EXPECT_TRUE(codes.OnCodeTableUpdate(AsBytes(reply)));
  EXPECT_EQ(codes.GetCodeTableEntry(2), "WXYZ");
  EXPECT_EQ(codes.GetCodeTableEntry(1), "PQ");
  EXPECT_EQ(codes.GetCodeTableEntry(3), std::nullopt);
}

TEST_F(RequestsTest, BindsAndFreesATopListSlot) {
  EXPECT_EQ(Sent(requests.SendTopListRequest(7, TopListAction::kBind, kFirst)), Wire({9, 2, 7, 30}));
  EXPECT_EQ(requests.top_lists().BoundOperator(7), kFirst);
  requests.SetTopListSize(10);
  EXPECT_EQ(Sent(requests.SendTopListRequest(7, TopListAction::kUnbind, kFirst)), Wire({9, 0, 7, 10}));
  EXPECT_EQ(requests.top_lists().BoundOperator(7), OpTag::kNone);
}

TEST_F(RequestsTest, FindsTopListsByTheNamesThatTheServerSent) {
  TopListSlots& lists = requests.top_lists();
  const std::string reply = Wire({9, 255, 0, 0, 0, 0, 3, 1}) + "\2Up\0\4Down"s;
  EXPECT_FALSE(lists.OnTopListNames(AsBytes(reply).first(reply.size() - 1)));
  EXPECT_EQ(lists.FindTopListSlot("Up"), std::nullopt);

  EXPECT_TRUE(lists.OnTopListNames(AsBytes(reply)));
  EXPECT_EQ(lists.FindTopListSlot("Up"), 0);
  EXPECT_EQ(lists.FindTopListSlot("Down"), 2);
  EXPECT_EQ(lists.FindTopListSlot("down"), std::nullopt);
  EXPECT_EQ(lists.FindTopListSlot(""), 255);
  EXPECT_EQ(lists.FindTopListSlot("TopNList"), 255);
}

TEST_F(RequestsTest, DescribesTheHostInTheLogonUpload) {
  MoveClockToLowByte(0);  // A mask that hides nothing.
  const LogonUploadInfo info{"C:\\chart.exe", {{0x00010002, 0x0003FFFF}, "Chart", "Firm"}, "alice", {0x00050000, 6}};
  EXPECT_EQ(Sent(requests.SendLogonUpload(info)),
            Wire({50, 0}) +
                "LOGON UPLOAD INFO VERSION 1.0\r\n<FileName>C:\\chart.exe</FileName>\r\n"
                "<ProductVer>1,2,3,65535</ProductVer>\r\n<ProductName>Chart</ProductName>\r\n"
                "<CompanyName>Firm</CompanyName>\r\n<UserName>alice</UserName>\r\n"
                "<VelmoraClient>5,0,0,6</VelmoraClient>\r\n\0"s);
}

}  // namespace
}  // namespace velmora
