#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "end_to_end/market/reading.h"
#include "foundation/text.h"
#include "router/market_router.h"
#include "support/eventually.h"
#include "support/recording_host.h"
#include "velmora/velmora_client.h"

namespace velmora {

// No data flows while a host reads. One that reads in a loop rests for a multiple of the time that it has worked, so
// that the library gets on however slow the machine is.
class Stopwatch {
 public:
  void Rest() const { std::this_thread::sleep_for(8 * (std::chrono::steady_clock::now() - start_)); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A host of the shared library, logged on to the made-up market. The library remembers servers and symbols, so all
// tests share one market, and each goes on from the moment at which the last one left it.
class MarketFixture : public testing::Test {
 protected:
  void SetUp() override {
    AddServerBlock server{};
    CopyText(server.host, sizeof server.host, market.address());
    client.SetParam(kParamAddServer, reinterpret_cast<uintptr_t>(&server));
    status.on_need_logon = [&](char*, char*) { client.SendLogon("alice", "secret"); };
    ASSERT_TRUE(client.Connect(&status));
    ASSERT_TRUE(status.Await("<ready>"));
    client.SetTimer(100);  // What the server says has changed is asked for again by the timer.
  }

  ~MarketFixture() override { client.Shutdown(); }

  // Waits until what the host reads agrees with what the market's record says, and shows both if it never does.
  template <class Read, class Expect>
  static void ExpectAgreement(Read read, Expect expect) {
    const auto agree = [&] {
      const Stopwatch reading;
      if (read() == expect()) return true;
      reading.Rest();
      return false;
    };
    if (Eventually(agree)) return;
    EXPECT_EQ(read(), expect());
  }

  // Reconnecting takes the library some seconds, so the client misses these.
  void TradeBehindItsBack(uint32_t seconds) {
    market.DropLinks();
    market.Advance(seconds);
  }

  VelmoraClient& client = *pVelmoraClient;
  router::MarketRouter& market = SharedMarket();
  RecordedStatus status;

 private:
  static router::MarketRouter& SharedMarket() {
    static auto& shared = *new router::MarketRouter(router::Market(ETime::FromCalendar(2003, 6, 18, 22, 0, 0)));
    return shared;
  }
};

}  // namespace velmora
