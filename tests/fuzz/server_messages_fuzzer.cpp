// Feeds a run of messages, each behind a 16-bit length, to a client that is logged on and has a set of every kind
// open, as the dispatch thread hands them over; then reads every set as a host would. The client stays for the whole
// run, so what one input leaves behind is where the next begins. It runs on the real clock, by which a search that
// would go on for ever gives up.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "client/client_core.h"
#include "foundation/byte_reader.h"
#include "library/operator_table.h"
#include "operators/framework/op_manager.h"
#include "operators/framework/sets/sink_link.h"
#include "router/client_messages.h"
#include "router/list_messages.h"
#include "router/scripted_router.h"
#include "support/eventually.h"
#include "support/fake_network.h"
#include "support/silent_dialogs.h"
#include "support/temp_folder.h"
#include "velmora/econnect_status.h"
#include "velmora/level_ii_set.h"
#include "velmora/snapshot_set.h"
#include "velmora/symbol_set.h"
#include "velmora/top_list_set.h"
#include "velmora/topic_query_set.h"
#include "velmora/trecord_set.h"

namespace velmora {
namespace {

constexpr const char* kSeries[] = {"ABC,5", "ABC,T", "XYZ,D", "MA(XYZ,Close,10),5", "ABC * XYZ,1"};
constexpr int kTextSize = 100;
const ETime kServerTime = ETime::FromCalendar(2003, 6, 18, 12, 0, 0);  // A Wednesday.

class ReadyStatus final : public EConnectStatus {
 public:
  std::atomic<bool> ready = false;

 private:
  void OnNeedLogon(char*, char*) override {}
  void OnLogonResult(signed char) override {}
  void OnDisconnected() override {}
  void OnReady() override { ready = true; }
  void OnStatusText(const char*) override {}
};

class LoggedOnClient {
 public:
  LoggedOnClient() {
    folder_.Write("VelmoraClient.ini", "Server=" + router_.address() + "\n");
    client_.SetCredentials("alice", "secret", true);
    if (!client_.Connect(&status_)) std::abort();
    router_.AcceptLogon();
    router_.Expect(MessageType::kPermissions);
    router_.Send(router::PermissionsAnswer(std::vector<uint32_t>(16, 0xFFFFFFFF)));
    router_.AnswerEcho();
    router_.Expect(MessageType::kServerTime);
    router_.Send(router::ServerTimeAnswer(kServerTime));
    router_.Send(router::TopListTable(router::kTopListNamesSlot, kServerTime, {{"MostActive"}}));
    router::ServeReferenceFiles(router_, {.industry_codes = "100,Goods\n110,Widgets\n"});
    if (!Eventually([&] { return status_.ready.load(); })) std::abort();
    Learn("ABC", 1);
    Learn("XYZ", 2);
    OpenSets();
    // With the sets open, the router only answers the link's echoes and drops all else, so that the client's queue
    // never fills and the link stays up.
    drain_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        try {
          const router::Message message = router_.Next();
          if (router::IsLinkEcho(message)) router_.Send(message);
        } catch (const router::ScriptError&) {
        }
      }
    });
  }

  void Receive(std::span<const uint8_t> message) {
    // A forced logoff cannot be undone, and would leave every later input a client that is no longer logged on.
    if (message.empty() || MessageType{message.front()} == MessageType::kLogoff) return;
    const std::lock_guard as_the_dispatch_thread(client_.connection_lock());
    client_.message_router().Route(message);
  }

  void ReadSets() {
    char text[kTextSize];
    for (const auto& set : series_) {
      set->EnterRead();
      int32_t first = 0, last = 0;
      set->GetRecRange(&first, &last);
      set->GetRecString(first, 0, text, kTextSize);
      set->GetRecString(last, 0, text, kTextSize);
      set->GetMaxDoubleInField(0);
      set->LeaveRead();
    }
    snapshot_->FillBuff(snapshot_field::kChangePercent, text, kTextSize);
    book_->GetBidRecString(0, LevelIISet::kParticipant, text, kTextSize);
    book_->GetAskRecString(book_->GetNAsks() - 1, LevelIISet::kPrice, text, kTextSize);
    top_list_->GetString(top_list_->GetNRecs() - 1, TopListSet::kNameColumn);
    symbols_->GetString(0, SymbolSet::kDescription);
  }

 private:
  void Learn(std::string_view symbol, uint32_t server_id) {
    client_.symbols().CheckSymbolStatus(symbol);
    router_.Expect("the look-up of " + std::string(symbol),
                   [&](const router::Message& message) { return router::ParseSymbolRequest(message) == symbol; });
    router_.Send(router::SymbolAnswer(symbol, {.symbol = std::string(symbol), .server_id = server_id}));
    if (!Eventually([&] { return client_.symbols().ResolveSymbol(symbol).index != 0; })) std::abort();
  }

  void OpenSets() {
    for (const char* request : kSeries) {
      series_.push_back(manager_->CreateTRecordSet(request, AutoUpdate::kFollow));
      if (!series_.back()) std::abort();
      series_.back()->Init(100, 0);
    }
    snapshot_ = manager_->CreateSnapshotSet<SnapshotSet>("ABC");
    book_ = manager_->CreateLevelIISet<LevelIISet>("ABC");
    top_list_ = manager_->CreateTopListSet<TopListSet>("MostActive");
    symbols_ = manager_->CreateSymbolSet<SymbolSet>("IndustryGroups,Widgets");
    topics_ = manager_->CreateTopicQuerySet<TopicQuerySet>("ABC");
    if (!snapshot_ || !book_ || !top_list_ || !symbols_ || !topics_) std::abort();
    snapshot_->Init();
    book_->Init();
    top_list_->Init();
    symbols_->Init();
    topics_->Init(nullptr);
  }

  SilentDialogs dialogs_;
  LoopbackGate loopback_only_;
  FakeResolver no_real_name_service_;
  PrivateObjectNames no_shared_objects_;
  TempFolder folder_;
  router::ScriptedRouter router_;
  ReadyStatus status_;
  OpManager* manager_ = nullptr;
  ClientCore client_{folder_.path(), [this](ClientCore& client) {
                       auto made = std::make_unique<OpManager>(client, CreateOperator);
                       manager_ = made.get();
                       return made;
                     }};
  std::vector<std::unique_ptr<TRecordSet>> series_;
  std::unique_ptr<SnapshotSet> snapshot_;
  std::unique_ptr<LevelIISet> book_;
  std::unique_ptr<TopListSet> top_list_;
  std::unique_ptr<SymbolSet> symbols_;
  std::unique_ptr<TopicQuerySet> topics_;
  std::jthread drain_;
};

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: its threads may still be at work when the fuzzer exits.
  static auto& client = *new velmora::LoggedOnClient;
  for (velmora::ByteReader in({data, size}); !in.AtEnd();) client.Receive(in.Bytes(in.U16()));
  client.ReadSets();
  return 0;
}
