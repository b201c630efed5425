#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "foundation/text.h"
#include "router/scripted_router.h"
#include "support/eventually.h"
#include "unloading/loaded_library.h"
#include "velmora/parameters.h"

namespace velmora {
namespace {

// Calls the front class through its exported names.
class Host {
 public:
  signed char LogOn(router::ScriptedRouter& router) {
    AddServerBlock server{};
    CopyText(server.host, sizeof server.host, router.address());
    const std::string uintptr_code = std::is_same_v<uintptr_t, unsigned long> ? "m" : sizeof(void*) == 8 ? "y" : "j";
    Call<void>("8SetParamEi" + uintptr_code, int{kParamAddServer}, reinterpret_cast<uintptr_t>(&server));

    auto result = std::async(std::launch::async,
                             [&] { return Call<signed char>("7ConnectEPKcS2_j", "alice", "secret", 60'000u); });
    router.AcceptLogon();
    return result.get();
  }

  void Shutdown() { Call<void>("8ShutdownEv"); }

 private:
  template <typename Result, typename... Arguments>
  Result Call(const std::string& mangled_method, Arguments... arguments) {
    void* front = library_.Find("pVelmoraClient");
    void* method = library_.Find(("_ZN7velmora13VelmoraClient" + mangled_method).c_str());
    if (!front || !method) throw std::runtime_error("not exported: " + mangled_method);
    return reinterpret_cast<Result (*)(void*, Arguments...)>(method)(*static_cast<void**>(front), arguments...);
  }

  LoadedLibrary library_;
};

TEST(UnloadingTest, LeavesTheProcessAfterShutdownAndCanComeBack) {
  for (const bool connect : {false, true, true}) {
    router::ScriptedRouter router;
    {
      Host host;
      ASSERT_TRUE(LoadedLibrary::IsInProcess());
      if (connect) {
        EXPECT_EQ(host.LogOn(router), 1);
        host.Shutdown();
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
