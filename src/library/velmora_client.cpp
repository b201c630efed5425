/*
 * Puts a flat, host-facing front on the process's session and keeps no state of its own apart from
 * the interface table. Most methods wrap their work in a lambda and hand it to WithClient or
 * WithSession, which supply the object to work on, sometimes with a fallback value as second
 * argument. The date helpers and the lookup of the interface table need no session and bypass
 * those wrappers. Text from the host passes through TextOrEmpty where a null pointer must read as
 * empty. The host reaches all this through pVelmoraClient.
 */
#include "velmora/velmora_client.h"

#include <optional>
#include <string_view>

#include "foundation/price_type.h"
#include "foundation/text.h"
#include "library/guarded_call.h"
#include "operators/data/topics/op_topic_query.h"

namespace velmora {
namespace {

// Constant initialisation makes the object usable before any dynamic initialiser has run, whatever
// order those of the library and the host take.
constinit VelmoraClient front;

// Null text gives false before the client is looked up, because && stops there.
bool SendCommandText(const char* text) {
  return text && WithClient([&](ClientCore& client) { return client.requests().SendCommandText(text); });
}

TopicQuerySet* CreateTopicSet(const char* query) {
  return WithManager([&](OpManager& manager) { return OpTopicQuery::OpenSet(manager, TextOrEmpty(query)); });
}

// GetParam hands out the address of this table, so it needs static storage rather than being built
// per call.
constinit FrontInterfaceTable interface_table{
    .version = 20, .SendCommandText = SendCommandText, .CreateTopicSet = CreateTopicSet};

// Lets a caller of GetHMS or GetYMD pass null for the parts it does not want.
void Store(int* output, int32_t value) {
  if (output) *output = value;
}

}  // namespace

bool VelmoraClient::Connect(EConnectStatus* status) {
  return WithClient([&](ClientCore& client) { return client.Connect(status); });
}

bool VelmoraClient::Connect(WindowHandle window) {
  return WithClient([&](ClientCore& client) { return client.Connect(window); });
}

// Both the result and the fallback kServerClosed are LogonResult values, narrowed here to the
// signed char of the interface.
signed char VelmoraClient::Connect(const char* user, const char* password, uint32_t timeout_ms) {
  return static_cast<signed char>(WithClient(
      [&](ClientCore& client) { return client.Connect(TextOrEmpty(user), TextOrEmpty(password), timeout_ms); },
      LogonResult::kServerClosed));
}

void VelmoraClient::Disconnect() {
  WithClient([](ClientCore& client) { client.Disconnect(); });
}

// Ends the connection only. The session object stays until SessionLifetime is destroyed.
void VelmoraClient::Shutdown() { Disconnect(); }

void VelmoraClient::NextServer() {
  WithClient([](ClientCore& client) { client.RequestNextServer(); });
}

void VelmoraClient::SendLogon(const char* user, const char* password) {
  WithClient([&](ClientCore& client) {
    // With both pointers null the overload without arguments is taken. Otherwise a null user stays
    // distinct from an empty one: (null, "x") passes nullopt, while ("", "x") passes an empty
    // name. A null password becomes empty text.
    if (!user && !password) return client.SendLogon();
    return client.SendLogon(user ? std::optional<std::string_view>(user) : std::nullopt, TextOrEmpty(password));
  });
}

void VelmoraClient::SetNotificationWnd(WindowHandle window) {
  WithClient([&](ClientCore& client) { client.notifier().SetNotificationWnd(window); });
}

int VelmoraClient::GetConnectionStatus() {
  return WithClient([](ClientCore& client) { return static_cast<int>(client.status()); });
}

// The fallback is a literal, so the caller gets a valid empty string rather than null. The same
// holds for the other text getters here.
const char* VelmoraClient::GetLogonResultString() {
  return WithClient([](ClientCore& client) { return client.GetLogonResultString(); }, "");
}

const char* VelmoraClient::GetUserNameA() {
  return WithSession([](Session& session) { return session.parameters().GetUserNameA(); }, "");
}

const char* VelmoraClient::GetUserPswd(bool hashed) {
  return WithSession([&](Session& session) { return session.parameters().GetUserPswd(hashed); }, "");
}

uintptr_t VelmoraClient::GetParam(int id) {
  // Answered ahead of the session look-up, so the table can be had even when there is no session.
  if (id == kParamInterfaceTable) return reinterpret_cast<uintptr_t>(&interface_table);
  return WithSession([&](Session& session) { return session.parameters().GetParam(id); });
}

void VelmoraClient::SetParam(int id, uintptr_t value) {
  WithSession([&](Session& session) { session.parameters().SetParam(id, value); });
}

uint32_t VelmoraClient::SetTimer(uint32_t period_ms) {
  return WithClient([&](ClientCore& client) { return client.SetTimer(period_ms); });
}

void VelmoraClient::SetUserMode(int mode) {
  WithClient([&](ClientCore& client) { client.SetUserMode(mode); });
}

unsigned char VelmoraClient::CheckPermission(const char* entitlement) {
  return WithClient([&](ClientCore& client) { return client.permissions().CheckPermission(TextOrEmpty(entitlement)); });
}

// The fallback is kPending, so without a client a symbol reads as undecided, not as refused.
short VelmoraClient::CheckSymbolStatus(const char* symbol) {
  return static_cast<short>(
      WithClient([&](ClientCore& client) { return client.symbols().CheckSymbolStatus(TextOrEmpty(symbol)); },
                 SymbolStatus::kPending));
}

const char* VelmoraClient::GetServerName() {
  return WithSession([](Session& session) { return session.parameters().GetServerName(); }, "");
}

uint32_t VelmoraClient::GetServerIP() {
  return WithClient([](ClientCore& client) { return client.server().address.value(); });
}

uint16_t VelmoraClient::GetServerPort() {
  return WithClient([](ClientCore& client) { return client.server().port; });
}

uint32_t VelmoraClient::GetServerDelay() {
  return WithClient([](ClientCore& client) { return static_cast<uint32_t>(client.echo_average()); });
}

void VelmoraClient::GetServerTime(ServerTime* time) {
  if (!time) return;
  *time = WithClient([](ClientCore& client) { return client.server_clock().GetServerTime(client.IsLoggedOn()); });
}

uint32_t VelmoraClient::MakeTime(int year, int month, int day, int hour, int minute, int second) {
  // The qualification is needed: a plain MakeTime would name this member and call itself without
  // end.
  return velmora::MakeTime(year, month, day, hour, minute, second);
}

void VelmoraClient::GetHMS(uint32_t time, int* hour, int* minute, int* second) {
  // Qualified because the member of the same name hides the namespace's function.
  const ETime::Time clock = velmora::GetHMS(time);
  Store(hour, clock.hours);
  Store(minute, clock.minutes);
  Store(second, clock.seconds);
}

void VelmoraClient::GetYMD(uint32_t time, int* year, int* month, int* day) {
  const ETime::Date date = velmora::GetYMD(time);
  Store(year, date.year);
  Store(month, date.month);
  Store(day, date.day);
}

uint32_t VelmoraClient::GetNBytesReceived() {
  return WithClient([](ClientCore& client) { return client.bytes_received(); });
}

uint32_t VelmoraClient::GetBytesInRecvMessageQ() {
  return WithClient([](ClientCore& client) { return client.bytes_queued(); });
}

void VelmoraClient::PriceToBuff(uint32_t value, unsigned char price_type, char* buffer, int size) {
  // Emptied first, so the buffer holds valid text even if the lambda below does not run. The
  // lambda ignores the session, but a price is formatted only when there is one.
  CopyText(buffer, size, "");
  // The unsigned argument carries a signed price: 0xFFFFFFFF is formatted as -1.
  WithSession([&](Session&) { CopyText(buffer, size, FormatPrice(static_cast<int32_t>(value), price_type)); });
}

void VelmoraClient::EditBASaleRecord(const char*, unsigned char, void*) {}

void VelmoraClient::EditSummaryRecord(const char*, unsigned char, void*) {}

void VelmoraClient::BuildDemoFile(const char*) {}

}  // namespace velmora

// Constant-initialised as well, so the host's own static initialisers can already call through it.
constinit velmora::VelmoraClient* pVelmoraClient = &velmora::front;
