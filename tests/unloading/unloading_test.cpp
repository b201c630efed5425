#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/price_type.h"
#include "foundation/text.h"
#include "router/client_messages.h"
#include "router/history_messages.h"
#include "router/scripted_router.h"
#include "support/eventually.h"
#include "support/recording_host.h"
#include "unloading/loaded_library.h"
#include "velmora/parameters.h"

namespace velmora {
namespace {

const ETime kNoon = ETime::FromCalendar(2003, 6, 18, 12, 0);

// A trade at 50.25, in the bar that opens at noon.
TickEntry Trade() {
  return {.Time = kNoon.value() / ETime::kMinute,
          .PriceType = kPriceType2Decimals,
          .Flags = tick_flags::kSale,
          .Price = 5025,
          .Size = 100};
}

// Calls the front class through its exported names.
class Host {
 public:
  signed char LogOn(router::ScriptedRouter& router) {
    AddServer(router);
    auto result = std::async(std::launch::async,
                             [&] { return Call<signed char>("7ConnectEPKcS2_j", "alice", "secret", 60'000u); });
    router.AcceptLogon();
    return result.get();
  }

  // Connects with a status object, as a window-less host does, and waits for "Ready.".
  bool BecomeReady(router::ScriptedRouter& router, RecordedStatus& status) {
    AddServer(router);
    status.on_need_logon = [this](char*, char*) { Call<void>("9SendLogonEPKcS2_", "alice", "secret"); };
    if (!Call<bool>("7ConnectEPNS_14EConnectStatusE", static_cast<EConnectStatus*>(&status))) return false;
    router.AcceptLogon();
    Synchronize(router);
    return status.Await("<ready>");
  }

  // The one-minute bars of "ABC", with one trade in their history. The host deletes the set through the library.
  void* OpenBars(router::ScriptedRouter& router) {
    // The library looks the symbol up while the set is made.
    auto answers = std::async(std::launch::async, [&] {
      const auto symbol = router::ParseSymbolRequest(router.Expect(MessageType::kSymbolIds)).value();
      router.Send(router::SymbolAnswer(symbol, {.symbol = symbol, .server_id = 7}));
      const auto request = router::ParseTraceRequest(router.Expect(MessageType::kHistory)).value();
      for (const router::Message& part : router::TraceAnswer(request, std::vector{Trade()})) router.Send(part);
    });
    void* set = Call<void*>("16CreateTRecordSetEPKc", "ABC,1");
    if (set) CallOn<void>(set, "_ZN7velmora10TRecordSet4InitEij", 10, 0u);
    answers.get();
    return set;
  }

  std::optional<double> LastClose(void* set) {
    if (CallOn<bool>(set, "_ZN7velmora10TRecordSet16IsRequestPendingEv")) return std::nullopt;
    const auto close = CallOn<int>(set, "_ZNK7velmora10TRecordSet10GetFieldIxEPKc", "Close");
    double value = 0;
    if (!CallOn<bool>(set, "_ZNK7velmora10TRecordSet12GetRecDoubleEisPd", 0, static_cast<short>(close), &value)) {
      return std::nullopt;
    }
    return value;
  }

  void DeleteSet(void* set) { Call<void>("16DeleteTRecordSetEPNS_10TRecordSetE", set); }
  void Shutdown() { Call<void>("8ShutdownEv"); }

 private:
  void AddServer(const router::ScriptedRouter& router) {
    AddServerBlock server{};
    CopyText(server.host, sizeof server.host, router.address());
    const std::string uintptr_code = std::is_same_v<uintptr_t, unsigned long> ? "m" : sizeof(void*) == 8 ? "y" : "j";
    Call<void>("8SetParamEi" + uintptr_code, int{kParamAddServer}, reinterpret_cast<uintptr_t>(&server));
  }

  // What a client needs to hear before it is ready.
  static void Synchronize(router::ScriptedRouter& router) {
    router.Expect(MessageType::kPermissions);
    router.Send(router::PermissionsAnswer(std::vector<uint32_t>(16, 0xFFFFFFFF)));
    router.AnswerEcho();
    router.Expect(MessageType::kServerTime);
    router.Send(router::ServerTimeAnswer(ETime(kNoon.value() + 15)));
    router::ReferenceFiles files;
    files.market_hours = "=18010101{127[0:00,24:00,1]}\n:NYSE:*\n";
    router::ServeReferenceFiles(router, files);
  }

  template <typename Result, typename... Arguments>
  Result Call(const std::string& mangled_method, Arguments... arguments) {
    void* front = library_.Find("pVelmoraClient");
    if (!front) throw std::runtime_error("not exported: pVelmoraClient");
    return CallOn<Result>(*static_cast<void**>(front), "_ZN7velmora13VelmoraClient" + mangled_method, arguments...);
  }

  template <typename Result, typename... Arguments>
  Result CallOn(void* object, const std::string& mangled_name, Arguments... arguments) {
    void* method = library_.Find(mangled_name.c_str());
    if (!method) throw std::runtime_error("not exported: " + mangled_name);
    return reinterpret_cast<Result (*)(void*, Arguments...)>(method)(object, arguments...);
  }

  LoadedLibrary library_;
};

// The host reads a set, and deletes it once before the shutdown and once after it.
TEST(UnloadingTest, LeavesTheProcessAfterShutdownAndCanComeBack) {
  enum Visit { kNeverConnects, kDeletesBeforeShutdown, kDeletesAfterShutdown };
  for (const Visit visit : {kNeverConnects, kDeletesBeforeShutdown, kDeletesAfterShutdown}) {
    router::ScriptedRouter router;
    RecordedStatus status;
    {
      Host host;
      ASSERT_TRUE(LoadedLibrary::IsInProcess());
      if (visit != kNeverConnects) {
        ASSERT_TRUE(host.BecomeReady(router, status));
        void* const set = host.OpenBars(router);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(Eventually([&] { return host.LastClose(set) == 50.25; }));
        if (visit == kDeletesBeforeShutdown) host.DeleteSet(set);
        host.Shutdown();
        if (visit == kDeletesAfterShutdown) host.DeleteSet(set);
      }
    }
    ASSERT_TRUE(Eventually([] { return !LoadedLibrary::IsInProcess(); }));
  }
}

// On Windows the running threads keep the library loaded; elsewhere they are ended.
TEST(UnloadingTest, SurvivesAHostThatForgetsShutdown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto steps = [] {
    router::ScriptedRouter router;
    const bool logged_on = Host().LogOn(router) == 1;
    router.Close();
    std::exit(logged_on ? 0 : 1);
  };
  EXPECT_EXIT(steps(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora
