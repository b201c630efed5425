#include "client/client_core.h"

#include <optional>
#include <utility>

#include "client/machine_settings.h"
#include "client/servers/configuration_file.h"
#include "connection/file_names.h"
#include "connection/file_receiver.h"
#include "foundation/text.h"
#include "platform/clock.h"

namespace velmora {
namespace {

constexpr uint8_t kLogonVersion = 9;

constexpr Millis kDefaultTickPeriod = 30'000;
constexpr Millis kFirstTickAfterLogon = 7'000;
constexpr Millis kTickPeriodAfterUserMode = 10'000;
constexpr Millis kSavePeriod = 600'000;

constexpr int kUserMode = 1;
constexpr Millis kUserModeLinger = 300'000;

constexpr std::string_view kHostNameFile = "DNS.dat";

}  // namespace

ClientCore::ClientCore(std::string host_folder, OperatorPortFactory make_operators, const ClientSwitches& switches)
    : RouterConnection(std::move(host_folder)), make_operators_(std::move(make_operators)), options_(switches) {
  SetLogonVersion(kLogonVersion);
  SetSendHashedPassword(true);
  tables_.composites.ReadCompSyms(GetHostFolder());

  const MachineSettings settings = ReadMachineSettings(GetHostFolder());
  SetTickPeriod(settings.tick_period.value_or(kDefaultTickPeriod));
  options_.configured_price_conversion = settings.price_conversion;
  options_.price_conversion = settings.price_conversion;
}

ClientCore::~ClientCore() {
  ShutdownAndJoin();
  StopServerSearch();
  subscriptions_.ClearSubscribers();
  SaveLocalDataFiles();
  started_ = false;
  operators_.reset();
}

bool ClientCore::Start() {
  const std::lock_guard lock(start_mutex_);
  if (started_) return true;

  data_folder_.CleanDataFolder(options_.wipe_data_folder);
  RemoveLeftovers();
  if (!StartSockets()) return false;
  operators_ = make_operators_(*this);
  if (!operators_) return false;

  LoadTables();
  save_timer_.Restart(Clock::Now(), kSavePeriod);
  started_ = true;
  return true;
}

// What a copy of the host that was killed has left in the host folder.
void ClientCore::RemoveLeftovers() const {
  ConfigurationFile(GetHostFolder()).RemoveLeftoverDrafts();
  RemoveAbandonedTransfers(GetHostFolder());
}

void ClientCore::LoadTables() {
  host_names().SetPath(data_folder_.PathOf(kHostNameFile));
  host_names().Load();
  symbols_.LoadLocalDataFiles(data_folder_);

  const std::string folder = GetHostFolder();
  tables_.industries.LoadIndCodes(folder);
  tables_.corporate_actions.Load(folder);
  tables_.market_hours.Load(folder);
}

bool ClientCore::Connect(EConnectStatus* status) {
  notifier_.SetStatusObject(status);
  return PrepareConnection() && RouterConnection::Start();
}

bool ClientCore::Connect(WindowHandle window) {
  notifier_.SetNotificationWnd(window);
  return PrepareConnection() && RouterConnection::Start();
}

LogonResult ClientCore::Connect(std::string_view user, std::string_view password, uint32_t timeout_ms) {
  // No account has a name or password that is too long to send.
  if (!SetCredentials(user, password, true)) {
    return user.size() > kLongestCredential ? LogonResult::kAccountNotFound : LogonResult::kIncorrectPassword;
  }
  if (!PrepareConnection()) return LogonResult::kServerClosed;

  const LogonResult result = ConnectAndWaitLogon(timeout_ms);
  if (result != LogonResult::kAccepted) StopServerSearch();
  return result;
}

bool ClientCore::PrepareConnection() {
  if (!Start()) return false;
  ranking_.Start(GetHostFolder());
  return true;
}

void ClientCore::Disconnect() {
  Shutdown();
  notifier_.SetStatusObject(nullptr);
  StopServerSearch();
  unstored_.Forget();
}

void ClientCore::StopServerSearch() {
  ranking_.Stop();
  host_names().Stop();
}

uint32_t ClientCore::SetTimer(uint32_t period_ms) {
  const uint32_t previous = tick_period();
  SetTickPeriod(period_ms);
  RestartTickTimer(period_ms);
  return previous;
}

void ClientCore::SetUserMode(int mode) {
  const bool on = mode == kUserMode;
  symbols_.SetUserMode(on);
  requests_.SetUserMode(on);
  if (on) {
    options_.intraday_linger.Set(kUserModeLinger);
    options_.traces_linger.Set(kUserModeLinger);
  }
  SetTimer(on ? kDefaultTickPeriod : kTickPeriodAfterUserMode);
}

bool ClientCore::IsFastNetwork() const {
  const NetworkSpeed speed = servers_.network_speed();
  return speed == NetworkSpeed::kMeasured ? IsFastLink() : speed == NetworkSpeed::kFast;
}

bool ClientCore::GetServerList(ServerList& candidates) {
  candidates = servers_.GetServerList();
  return !candidates.empty();
}

bool ClientCore::OnMessage(std::span<const uint8_t> message) { return message_router_.Route(message); }

void ClientCore::OnStatusText(const std::string& text) { notifier_.NotifyStatusText(text); }

bool ClientCore::OnNeedLogon() {
  if (IsLogoffForced()) return true;

  const Credentials remembered = credentials();
  char user[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  CopyText(user, sizeof user, remembered.user);
  CopyText(password, sizeof password, remembered.password);
  notifier_.NotifyNeedLogon(user, password);

  const std::string_view given_user = UpToTerminator({user, sizeof user});
  const std::string_view given_password = UpToTerminator({password, sizeof password});
  const bool filled_in = given_user != remembered.user || given_password != remembered.password;
  const bool host_sent_logon = credentials() != remembered;
  if (filled_in && !host_sent_logon) SendLogon(given_user, given_password);
  return true;
}

void ClientCore::OnLogonState(LogonResult result, uint32_t /*value*/) {
  notifier_.NotifyStatusText(DescribeLogonResult(result));
  if (result == LogonResult::kAccepted) OnLoggedOn(logon_reply().account_number);
  notifier_.NotifyLogonResult(static_cast<int8_t>(result));
}

void ClientCore::OnLoggedOn(uint32_t account) {
  notifier_.NotifyStatusText("Synchronizing files..");
  const bool user_changed = previous_account_ != 0 && previous_account_ != account;
  previous_account_ = account;
  if (user_changed) requests_.codes().Clear();
  requests_.codes().ForgetUnanswered();
  symbols_.OnLoggedOn(data_folder_, account);

  requests_.RequestPermissions();
  SendLinkEcho();
  SendTimeEcho();
  ref_files_.SyncRefFiles();
  symbols_.RepeatPendingLookups();
  async_lookups_.AskAgain();

  stream_damage_.Forget();
  operators_->BroadcastLoggedOn(user_changed);
  operators_->ReopenTopListNames();
  RestartTickTimer(kFirstTickAfterLogon);
}

void ClientCore::RequestFile(const std::string& name, const std::string& local_path, bool with_size) {
  RouterConnection::RequestFile(name, local_path, with_size);
}

void ClientCore::OnFileReceived(std::string_view name, int32_t result) { ref_files_.OnFileReceived(name, result); }

void ClientCore::OnUnstored(std::string_view name) { unstored_.Report(PlainFileName(name).value_or(name)); }

void ClientCore::OnReady() {
  message_router_.SetReadyOnNextEcho(false);
  servers_.OnReady();
  if (servers_.auto_update()) requests_.RequestServerList();
  notifier_.NotifyReady();
}

void ClientCore::OnDisconnected() {
  if (!started_) return;
  servers_.RateDisconnection(server(), IsShuttingDown());
  servers_.UpdateIni();
  // The ids in the table are those of the last accepted logon, whatever has been refused since.
  symbols_.OnDisconnected(data_folder_, previous_account_);
  requests_.awaited().ForgetAll();
  server_clock_.ForgetEchoes();
  stream_damage_.Forget();
  operators_->BroadcastDisconnected();
  subscriptions_.ClearSubscribers();
  notifier_.NotifyDisconnected(IsLogoffForced() ? std::optional(forced_logoff_code()) : std::nullopt);
}

void ClientCore::QueueOperatorTick(OpTag tag) {
  tick_queue_.Add(tag);
  RequestWake();
}

void ClientCore::CheckStreamRepaired() {
  if (!stream_damage_.HasSpell()) return;
  if (!stream_damage_.TakeRepaired(Clock::Now())) return;
  // The time is asked for anew, and its answer comes before those to the requests. The echoes of the spell had their
  // answers dropped, so this one is timed from its own.
  server_clock_.ForgetEchoes();
  SendTimeEcho();
  // A forged account may have taken access away. Asked before the operators ask again, so that it is answered first.
  requests_.RequestPermissions();
  requests_.codes().DoubtAll();
  operators_->BroadcastStreamRepaired();
}

void ClientCore::DropReleasedFromNowOn() {
  drop_released_at_once_ = true;
  RunTimerNow();
}

void ClientCore::OnWake() {
  RunQueuedTicks();
  unstored_.TellPending();
}

void ClientCore::RunQueuedTicks() {
  const auto tags = tick_queue_.TakeAll();
  const Millis now = Clock::Now();
  for (const OpTag tag : tags) operators_->CheckIdle(tag, now);
}

void ClientCore::OnTimer() {
  RestartTickTimer(tick_period());
  RunQueuedTicks();
  if (save_timer_.Check(Clock::Now())) RunSaveWork();
  CheckStreamRepaired();
  operators_->Tick(DropReleasedAtOnce());
  unstored_.TellPending();
}

void ClientCore::RunSaveWork() {
  servers_.UpdateIni();
  SaveLocalDataFiles();
  SendTimeEcho();
  symbols_.ClearNegativeCache();
}

void ClientCore::SaveLocalDataFiles() {
  if (started_) symbols_.SaveLocalDataFiles(data_folder_);
}

void ClientCore::SendTimeEcho() {
  const Millis now = Clock::Now();
  if (requests_.SendEcho()) server_clock_.NoteEchoSent(now);
}

// The library's file does not change under it, so it is read once.
void ClientCore::GetOwnVersion() {
  if (!own_version_read_.exchange(true)) own_version_ = OwnProductVersion();
}

bool ClientCore::SendLogonUpload() {
  return requests_.SendLogonUpload(GatherLogonUploadInfo(credentials().user, own_version_));
}

bool ClientCore::SendLocalFile(const std::string& path, std::string_view name) {
  SendFile(path, name);
  return true;
}

}  // namespace velmora
