#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "client/client_core.h"
#include "operators/framework/op_manager.h"
#include "support/client_fixture.h"
#include "support/fake_clock.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

namespace velmora {

// What the two fixtures below share. Operators come from the library's table, except where the test names a class of
// its own.
class OperatorTools {
 protected:
  ClientCore::OperatorPortFactory ManagerFactory();
  // Throws until the client has started.
  OpManager& manager();

  template <typename Op>
  void Use(OpType type) {
    classes_[type] = MakeOperator<Op>;
  }
  void Use(OpType type, const OperatorFactory& factory) { classes_[type] = factory; }

  // Null when the request is refused. The set is not initialised.
  std::unique_ptr<TRecordSet> Open(std::string_view request, AutoUpdate mode = AutoUpdate::kFollow);

  // The newest live operator of a type; throws when there is none. Call it UnderLock.
  template <typename Op = OpBase>
  Op& Live(OpType type) {
    return dynamic_cast<Op&>(NewestLive(type));
  }

  template <typename Call>
  decltype(auto) UnderLock(Call call) {
    const std::lock_guard guard(manager().lock());
    return call();
  }

 private:
  struct Made {
    OpType type;
    OpTag tag;
    OpBase* op;
  };

  std::unique_ptr<OpBase> Make(const OpContext& context);
  OpBase& NewestLive(OpType type);

  std::map<OpType, OperatorFactory> classes_;
  std::vector<Made> made_;  // Under the operator lock.
  OpManager* manager_ = nullptr;
};

// An OpManager on a client that is started but not connected. The test plays the dispatch thread by calling the
// manager. The server's time starts on Wednesday 2003-06-18 at 12:00:00, and the account has real-time data.
class OperatorTest : protected OperatorTools, public testing::Test {
 protected:
  explicit OperatorTest(const ClientSwitches& switches = {});

  ClientCore& client() { return *client_; }
  // Destroys the client, as unloading the library does.
  void Unload() { client_.reset(); }

  // Lets the client know a symbol, as if the server had answered a look-up. One with a delay is not real-time for the
  // account. Returns its index.
  uint32_t DefineSymbol(std::string_view text, uint8_t delay_minutes = 0);
  void SetServerTime(ETime time);

  // Moves the clock on, then runs the manager's periodic step.
  void TickAfter(Millis span);

  FakeClock clock;
  TempFolder host_folder;

 private:
  uint32_t last_server_id_ = 0;
  std::unique_ptr<ClientCore> client_;
};

// An OpManager on a client that talks to a scripted router, for operators that send requests. Begin with BecomeReady().
class ConnectedOperatorTest : protected OperatorTools, public ClientFixture {
 protected:
  ConnectedOperatorTest() : ClientFixture(ManagerFactory()) {}
};

}  // namespace velmora
