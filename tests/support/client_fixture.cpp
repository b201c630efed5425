/*
 * Brings a real client and a scripted router step by step to a known state, from which a test can
 * go on. Marker messages keep the two in step: one that the client has counted shows that it has
 * caught up with the router, and one that the router receives shows that what the client sent
 * earlier has arrived. A wait made through Require throws when it fails, which ends the test
 * there.
 */
#include "support/client_fixture.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "support/eventually.h"

namespace velmora {
namespace {

// Neither side gives this type a meaning.
constexpr uint8_t kMarker = 250;

// Shorter than the silence after which the client probes the link.
constexpr Millis kQuietStep = 20'000;

void Require(bool happened, const char* what) {
  if (!happened) throw std::runtime_error(std::string("waited in vain for ") + what);
}

uint32_t MarkersSeen(ClientCore& client) {
  MessageCountersBlock counters;
  client.message_router().counters().Show(counters);
  // Guards no data here. Taken after the counters are read, it makes the caller wait until a
  // message being handled under this lock is done.
  const std::lock_guard between_messages(client.connection_lock());
  return counters.messages[kMarker];
}

}  // namespace

ClientFixture::ClientFixture(ClientCore::OperatorPortFactory make_operators)
    : make_operators_(std::move(make_operators)) {
  // Written before client() first makes the client, which is given this folder.
  folder.Write("VelmoraClient.ini", "Server=" + router.address() + "\n");
}

ClientCore& ClientFixture::client() {
  if (!client_) client_ = std::make_unique<ClientCore>(folder.path(), make_operators_, switches);
  return *client_;
}

void ClientFixture::Connect() {
  client().SetCredentials("alice", "secret", true);
  Require(client().Connect(&status), "the client to start");
}

void ClientFixture::LogOn(uint32_t account) {
  if (!client().IsRunning()) Connect();
  router.AcceptLogon(account);
  router.Expect(MessageType::kPermissions);
  router.Send(router::PermissionsAnswer(permissions));
  router.AnswerEcho();
  router.Expect(MessageType::kServerTime);
  // Receive rather than Send, so that the client has handled the logon replies on return.
  Receive(router::ServerTimeAnswer(server_time));
}

void ClientFixture::BecomeReady(uint32_t account) {
  LogOn(account);
  router::ServeReferenceFiles(router, {industry_codes_file, market_hours_file, corporate_actions_file});
  Settle();
}

void ClientFixture::DropConnection() {
  router.Close();
  // Without this wait the old connection could still satisfy the last check.
  Require(Eventually([&] { return !client().IsConnected(); }), "the disconnection");
  Require(clock.AdvanceUntil(100, [&] { return client().status() != ConnectionStatus::kDisconnected; }), "a new try");
  Require(Eventually([&] { return client().IsConnected(); }), "the reconnection");
}

void ClientFixture::Settle() {
  // Counted before the marker goes out. Counted afterwards, it might include that marker already,
  // and the wait would never see a change.
  const uint32_t seen = MarkersSeen(client());
  router.Send({kMarker});
  Require(Eventually([&] { return MarkersSeen(client()) != seen; }), "the client to catch up");
}

void ClientFixture::Receive(const router::Message& message) {
  router.Send(message);
  Settle();
}

std::vector<router::Message> ClientFixture::Sent(MessageType type) {
  // The marker follows whatever the client has sent so far, so once it arrives nothing earlier is
  // still under way.
  client().SendFrame(router::Message{kMarker});
  router.Expect(MessageType{kMarker});
  return router.TakeArrived(type);
}

void ClientFixture::AnswerLookup(std::string_view asked, const router::Listing& listing) {
  router.Expect("the look-up of " + std::string(asked),
                [&](const router::Message& message) { return router::ParseSymbolRequest(message) == asked; });
  Receive(router::SymbolAnswer(asked, listing));
}

uint32_t ClientFixture::LearnSymbol(std::string_view text, const router::Listing& listing) {
  client().symbols().CheckSymbolStatus(text);
  AnswerLookup(text, listing);
  return client().symbols().ResolveSymbol(text).index;
}

void ClientFixture::PassTime(Millis span) {
  for (Millis step; span > 0; span -= step) {
    // A span of 45,000 passes as 20,000, 20,000 and 5,000, with a marker after each, so the link
    // is never quiet for long.
    step = std::min(span, kQuietStep);
    clock.Advance(step);
    Settle();
  }
  // A timer pass puts the configured period back, and comes before the messages of its wake.
  client().RestartTickTimer(0);
  // The second marker leaves only after the first is handled, so a wake that began before the
  // restart cannot end the wait by itself.
  Settle();
  Settle();
}

}  // namespace velmora
