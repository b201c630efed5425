// Delta-encoded trades, over loopback and through the public interface, into one-minute bars and on to their sink.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "figures.h"
#include "foundation/price_type.h"
#include "foundation/text.h"
#include "platform/event.h"
#include "router/client_messages.h"
#include "router/history_messages.h"
#include "router/scripted_router.h"
#include "router/tick_sender.h"
#include "support/fake_network.h"
#include "support/recording_host.h"
#include "velmora/trecord_set.h"
#include "velmora/velmora_client.h"

namespace velmora {
namespace {

constexpr int kRuns = 5;
// Long enough that running out means notices are missing, not that the machine is slow.
constexpr Millis kPatienceMs = 120'000;
const ETime kStart = ETime::FromCalendar(2003, 6, 18, 12, 0, 0);

void Require(bool success) {
  if (!success) std::abort();
}

// A symbol trades this often, so that a burst of a million trades stays within the day that the server's clock
// allows them.
constexpr uint32_t kTradesPerSecond = 20;

// Trade 1,300 falls in second 65, so it is stamped one minute and 5 seconds after kStart. Stepping
// by 5 modulo 7 gives each trade another price than the one before it.
TickEntry TradeAt(uint32_t count) {
  TickEntry trade{.PriceType = kPriceType2Decimals,
                  .Flags = tick_flags::kSale,
                  .Price = static_cast<int32_t>(5000 + count * 5 % 7),
                  .Size = 100 * (1 + count % 9)};
  const uint32_t second = count / kTradesPerSecond;
  trade.SetWhen({kStart.value() / ETime::kMinute + second / 60, static_cast<int32_t>(second % 60)});
  return trade;
}

// Signals when it has heard a given number of notifications of one kind.
class CountingSink final : public ITRecSetSink {
 public:
  void Expect(Kind kind, size_t count) {
    // The count is stored before the kind, so a notice that matches the new kind also finds the
    // new count.
    left_ = count;
    kind_ = kind;
  }
  // Gives up, loudly, rather than hang when notices fall short.
  void Wait() {
    if (done_.WaitFor(kPatienceMs)) return;
    std::fprintf(stderr, "update_bench: %zu notices were never heard\n", left_.load());
    std::abort();
  }

  void OnNotify(TRecordSet* /*set*/, Kind kind, int32_t /*a*/, int32_t /*b*/) override {
    // Just the notice that takes the count from 1 to 0 sets the event; later ones change the count
    // and signal nothing.
    if (kind == kind_ && left_.fetch_sub(1, std::memory_order_relaxed) == 1) done_.Set();
  }

 private:
  std::atomic<Kind> kind_ = kComplete;
  std::atomic<size_t> left_ = 0;
  Event done_;
};

// The library, logged on to a router whose stocks trade around the clock.
class Session {
 public:
  // Plays both ends on one thread, so each router step must follow the client step that asks for
  // it, and the logon callback must be set before Connect. The constructor returns once the client
  // reports that it is ready.
  Session() {
    AddServerBlock server{};
    CopyText(server.host, sizeof server.host, router.address());
    pVelmoraClient->SetParam(kParamAddServer, reinterpret_cast<uintptr_t>(&server));
    status_.on_need_logon = [](char*, char*) { pVelmoraClient->SendLogon("alice", "secret"); };
    Require(pVelmoraClient->Connect(&status_));
    router.AcceptLogon();
    router.Send(router::PermissionsAnswer(std::vector<uint32_t>(16, 0xFFFFFFFF)));
    router.Expect(MessageType::kServerTime);
    // The client's clock is set to the moment at which the trades begin.
    router.Send(router::ServerTimeAnswer(kStart));
    router::ReferenceFiles files;
    files.market_hours = "=18010101{127[0:00,24:00,1]}\n:NYSE:*\n";
    router::ServeReferenceFiles(router, files);
    Require(status_.Await("<ready>"));
    pVelmoraClient->SetUserMode(1);
  }
  // Runs before the members are destroyed, so the router and the status object outlast the
  // library's use of them.
  ~Session() { pVelmoraClient->Shutdown(); }

  router::ScriptedRouter router;
  // Counts the ids given out so far. A Watchlist of 1,000 takes 1 to 1,000 and the next one starts
  // at 1,001, so none reuses a symbol that already has history.
  uint32_t last_server_id = 0;

 private:
  RecordedStatus status_;
};

// The bars of some new symbols, which trade in step.
class Watchlist {
 public:
  Watchlist(Session& session, size_t symbols) : router_(session.router) {
    const uint32_t first_id = session.last_server_id + 1;
    session.last_server_id += static_cast<uint32_t>(symbols);
    // The answers need a thread of their own, because Open waits for its history before it
    // returns. Both loops take the ids in the same order.
    auto answers = std::async(std::launch::async, [&] {
      for (uint32_t id = first_id; id <= session.last_server_id; ++id) AnswerOpening(id);
    });
    for (uint32_t id = first_id; id <= session.last_server_id; ++id) Open(id);
    // Waits for the answering thread, and passes on an exception thrown there.
    answers.get();
  }

  // Sends about that many trades, and waits until the sink has heard of them all.
  double SecondsPerTrade(size_t trades) {
    // The division drops a remainder: 500,000 trades among 10,000 symbols are 50 rounds, with one
    // trade per symbol in each.
    const size_t rounds = trades / senders_.size();
    std::vector<uint8_t> stream;
    for (size_t round = 0; round < rounds; ++round) {
      // The increment comes first because trade 0 is the one in the opening history. The count
      // runs on between calls, so time does not go back.
      const TickEntry trade = TradeAt(++trades_);
      for (router::TickSender& sender : senders_) {
        std::ranges::copy(router::Frame(sender.Encode(trade)), std::back_inserter(stream));
      }
    }
    // Set before the bytes go out, or early notices would be missed. It relies on one kChanged
    // notice for each trade.
    sink_.Expect(ITRecSetSink::kChanged, rounds * senders_.size());
    // The stream was encoded beforehand, so this covers sending, decoding, updating the bars and
    // notifying.
    const double seconds = SecondsFor([&] {
      router_.SendBytes(stream);
      sink_.Wait();
    });
    return seconds / static_cast<double>(rounds * senders_.size());
  }

 private:
  void Open(uint32_t id) {
    TRecordSet* set = sets_.emplace_back(pVelmoraClient->CreateTRecordSet(Format("S%u,1", id).c_str())).get();
    Require(set != nullptr);
    set->Init(100, 0);
    while (set->IsRequestPending()) std::this_thread::yield();
    // Attached only after the history has arrived, so notices from the opening load are not
    // counted.
    set->SetSink(&sink_);
    senders_.emplace_back(SubscriptionKind::kRealtime, id);
  }

  // The router's half of Open: first the symbol request, then the history request, in the order
  // the client sends them. The history holds a single trade.
  void AnswerOpening(uint32_t id) {
    router::Listing listing;
    listing.symbol = *router::ParseSymbolRequest(router_.Expect(MessageType::kSymbolIds));
    listing.server_id = id;
    router_.Send(router::SymbolAnswer(listing.symbol, listing));
    const auto request = router::ParseTraceRequest(router_.Expect(MessageType::kHistory));
    std::vector<uint8_t> reply;
    for (const router::Message& part : router::TraceAnswer(*request, std::vector{TradeAt(0)})) {
      std::ranges::copy(router::Frame(part), std::back_inserter(reply));
    }
    router_.SendBytes(reply);
  }

  router::ScriptedRouter& router_;
  // Declared before the sets, which are given its address, so that it is destroyed after them.
  CountingSink sink_;
  std::vector<std::unique_ptr<TRecordSet>> sets_;
  std::deque<router::TickSender> senders_;
  uint32_t trades_ = 0;
};

template <class Measure>
double Least(Measure measure) {
  double least = measure();
  for (int run = 1; run < kRuns; ++run) least = std::min(least, measure());
  return least;
}

double CostAmong(Session& session, size_t symbols) {
  Watchlist watchlist(session, symbols);
  // One watchlist serves all five runs. Among 1,000 symbols, each symbol gets 500 trades a run.
  return Least([&] { return watchlist.SecondsPerTrade(500'000); });
}

// Each outer run takes a new symbol and first sends the held trades untimed. The five timed bursts
// of 4,000 then add at most 20,000 trades, so the history stays near the length asked for. At
// 1,200 trades a minute, 10,000 trades fill 9 bars and 1,000,000 fill 834.
double CostAfter(Session& session, size_t held) {
  return Least([&] {
    Watchlist watchlist(session, 1);
    watchlist.SecondsPerTrade(held);
    return Least([&] { return watchlist.SecondsPerTrade(4'000); });
  });
}

}  // namespace
}  // namespace velmora

int main() {
  using namespace velmora;
  LoopbackGate loopback_only;
  Session session;
  // The cost is in seconds per trade, so its inverse is the number of trades per second.
  PrintFigure("updates_per_second", 1 / CostAmong(session, 1'000));
  const double short_history = CostAfter(session, 10'000);
  // Near 1 means that an update costs the same however much history its symbol holds.
  PrintFigure("update_growth_history", CostAfter(session, 1'000'000) / short_history);
  const double few_symbols = CostAmong(session, 100);
  // Compares 10,000 symbols with 100; both send 500,000 trades a run, so only their spread
  // differs.
  PrintFigure("update_growth_symbols", CostAmong(session, 10'000) / few_symbols);
}
