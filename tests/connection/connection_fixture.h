#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "connection/router_connection.h"
#include "router/scripted_router.h"
#include "support/eventually.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"

namespace velmora {

using router::Message;

// Values that one thread adds and another looks at.
template <class T>
class Log {
 public:
  void Add(T value) {
    const std::lock_guard lock(mutex_);
    values_.push_back(std::move(value));
  }
  std::vector<T> all() const {
    const std::lock_guard lock(mutex_);
    return values_;
  }
  size_t size() const { return all().size(); }
  size_t Count(const T& value) const { return static_cast<size_t>(std::ranges::count(all(), value)); }
  [[nodiscard]] bool Await(const T& value, size_t times = 1) const {
    return Eventually([&] { return Count(value) >= times; });
  }

 private:
  mutable std::mutex mutex_;
  std::vector<T> values_;
};

// Notes what its hooks are told. The callbacks and `servers` are set before it starts.
class RecordingConnection final : public RouterConnection {
 public:
  // A type that the connection itself knows nothing about.
  static constexpr uint8_t kData = 200;

  using RouterConnection::RouterConnection;
  using RouterConnection::SetSendHashedPassword;
  ~RecordingConnection() override { ShutdownAndJoin(); }

  ServerList servers;
  std::function<void(std::span<const uint8_t>)> on_data = [](auto) {};
  std::function<void()> on_disconnected = [] {};
  std::function<void()> on_need_logon = [] {};

  Log<std::string> statuses;
  Log<std::pair<LogonResult, uint32_t>> logons;
  Log<int32_t> file_results;
  Log<bool> timers;  // Whether each was forced.
  std::atomic<int> data_messages = 0;
  std::atomic<int> lists_asked = 0;
  std::atomic<int> logons_needed = 0;
  std::atomic<int> wakes = 0;
  std::atomic<int> disconnections = 0;

 private:
  bool OnMessage(std::span<const uint8_t> message) override {
    if (message[0] != kData) return false;
    on_data(message);
    ++data_messages;
    return true;
  }
  void OnLogonState(LogonResult result, uint32_t value) override { logons.Add({result, value}); }
  void OnFileReceived(std::string_view, int32_t result) override { file_results.Add(result); }
  void OnTimer() override { timers.Add(IsTimerForced()); }
  void OnWake() override { ++wakes; }
  void OnDisconnected() override {
    on_disconnected();
    ++disconnections;
  }
  bool GetServerList(ServerList& candidates) override {
    ++lists_asked;
    candidates = servers;
    return !servers.empty();
  }
  bool OnNeedLogon() override {
    on_need_logon();
    ++logons_needed;
    return true;
  }
  void OnStatusText(const std::string& text) override { statuses.Add(text); }
};

class ConnectionFixture : public testing::Test {
 protected:
  static constexpr uint8_t kData = RecordingConnection::kData;

  static ServerEntry EntryFor(Endpoint server) { return {.address = server.address, .port = server.port}; }

  ConnectionFixture() { connection.servers = {EntryFor(router.endpoint())}; }

  void StartAsAlice() {
    ASSERT_TRUE(connection.SetCredentials("alice", "secret", /*hash=*/true));
    ASSERT_TRUE(connection.Start());
  }

  void AcceptLogon() {
    const size_t earlier = connection.logons.size();
    router.AcceptLogon();
    ASSERT_TRUE(Eventually([&] { return connection.logons.size() > earlier; }));
  }

  void LogOn() {
    StartAsAlice();
    AcceptLogon();
  }

  // Returns once everything that the router has sent so far has been handled.
  void CatchUp() {
    const int earlier = connection.data_messages;
    router.Send({kData});
    ASSERT_TRUE(Eventually([&] { return connection.data_messages > earlier; }));
  }

  // All that the connection has sent so far and no step has taken.
  std::vector<Message> SentSoFar() {
    const Message marker = {kData, 'e', 'n', 'd'};
    EXPECT_TRUE(connection.SendFrame(marker));
    std::vector<Message> sent;
    for (Message message = router.Next(); message != marker; message = router.Next()) sent.push_back(message);
    return sent;
  }

  FakeClock clock;
  TempFolder folder;
  router::ScriptedRouter router;
  Event handler_entered;
  Event handler_released{Event::Kind::kManualReset};
  RecordingConnection connection{folder.path()};
};

}  // namespace velmora
