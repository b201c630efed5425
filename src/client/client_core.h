#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "client/async_lookups.h"
#include "client/client_options.h"
#include "client/connection_adapter.h"
#include "client/data_folder.h"
#include "client/notifier.h"
#include "client/operator_port.h"
#include "client/permissions.h"
#include "client/realtime/subscriptions.h"
#include "client/reference/keyed_entry_table.h"
#include "client/reference/ref_file_sync.h"
#include "client/reference/reference_tables.h"
#include "client/requests/requests.h"
#include "client/routing/message_router.h"
#include "client/routing/stream_damage.h"
#include "client/server_clock.h"
#include "client/servers/server_directory.h"
#include "client/symbols/symbol_registry.h"
#include "client/tick_queue.h"
#include "client/unstored_files.h"
#include "connection/periodic_timer.h"
#include "connection/router_connection.h"
#include "connection/server_discovery.h"
#include "platform/version_resource.h"

namespace velmora {

// The client session: the connection, and the tables that are kept on top of it. It only coordinates, by telling each
// table of the session's turning points; the work is done by the classes behind its accessors, each under its own lock.
//
// Any thread may call. Nothing that an operator needs takes the connection lock, so operators may hold their own.
class ClientCore final : public RouterConnection, private RefFileSync::Session {
 public:
  // Makes the operator manager, when the session starts. Null stands for failure.
  using OperatorPortFactory = std::function<std::unique_ptr<OperatorPort>(ClientCore&)>;

  // Reads the composite symbols and the machine's settings. Starts no thread and opens no socket.
  ClientCore(std::string host_folder, OperatorPortFactory make_operators, const ClientSwitches& switches = {});
  ~ClientCore() override;

  // Prepares the data folder, makes the operators and loads the tables, unless that has been done. Connect() calls it.
  [[nodiscard]] bool Start();

  // The first two return before any connection is made; the third waits for the logon's result.
  bool Connect(EConnectStatus* status);
  bool Connect(WindowHandle window);
  LogonResult Connect(std::string_view user, std::string_view password, uint32_t timeout_ms);

  // Ends all threads and forgets the status object. The tables and the operators stay for the next Connect().
  void Disconnect();
  void RequestNextServer() { RequestUserDisconnect(); }

  // Returns the previous tick period.
  uint32_t SetTimer(uint32_t period_ms);
  void SetUserMode(int mode);

  // Has the dispatch thread run the operator's idle check soon.
  void QueueOperatorTick(OpTag tag);
  // Once a spoiled stream has been sound for a while, sets the clock again, asks for the permissions again and has the
  // operators ask again for what the spoiled stream may have changed. Dispatch thread.
  void CheckStreamRepaired();

  // Declares the session ready. Dispatch thread.
  void OnReady() override;

  // Does nothing before the start.
  void SaveLocalDataFiles();

  // Tells the network's operator which program hosts the library.
  bool SendLogonUpload();
  bool SendLocalFile(const std::string& path, std::string_view name);

  uint32_t GetServerETime() const { return server_clock_.GetServerETime(); }
  bool IntradayAllowed() const { return permissions_.IntradayAllowed(); }
  bool RealtimeQuotaEnabled() const { return options_.realtime_quota; }
  // Whether released operators are deleted without their grace period. Once asked for, for good; the next timer pass
  // comes at once.
  bool DropReleasedAtOnce() const { return drop_released_at_once_; }
  void DropReleasedFromNowOn();
  // As configured, or else as measured.
  bool IsFastNetwork() const;
  const std::string& GetDataFolder() const { return data_folder_.GetDataFolder(); }
  const DataFolder& data_folder() const { return data_folder_; }

  // Null before the start.
  OperatorPort* operators() const { return started_ ? operators_.get() : nullptr; }

  ClientOptions& options() { return options_; }
  Notifier& notifier() { return notifier_; }
  ServerClock& server_clock() { return server_clock_; }
  StreamDamage& stream_damage() { return stream_damage_; }
  Permissions& permissions() { return permissions_; }
  SymbolRegistry& symbols() { return symbols_; }
  AsyncLookups& async_lookups() { return async_lookups_; }
  Requests& requests() { return requests_; }
  Subscriptions& subscriptions() { return subscriptions_; }
  MktHoursTable& market_hours() { return tables_.market_hours; }
  CorpActs& corp_acts() { return tables_.corporate_actions; }
  IndustryCodes& industries() { return tables_.industries; }
  CompositeSymbols& composites() { return tables_.composites; }
  KeyedEntryTable& keyed_entries() { return keyed_entries_; }
  RefFileSync& ref_files() { return ref_files_; }
  ServerDirectory& servers() { return servers_; }
  MessageRouter& message_router() { return message_router_; }

  // Held around every call into the outside vendor's indicator library, inside the operator's own lock.
  std::mutex& VendorLibraryLock() { return vendor_library_lock_; }

 private:
  bool GetServerList(ServerList& candidates) override;
  bool OnMessage(std::span<const uint8_t> message) override;
  bool OnNeedLogon() override;
  void OnLogonState(LogonResult result, uint32_t value) override;
  void OnFileReceived(std::string_view name, int32_t result) override;
  void OnStatusText(const std::string& text) override;
  void OnDisconnected() override;
  void OnTimer() override;
  void OnWake() override;
  void GetOwnVersion() override;

  void RequestFile(const std::string& name, const std::string& local_path, bool with_size) override;
  void OnUnstored(std::string_view name) override;

  void RemoveLeftovers() const;
  void LoadTables();
  bool PrepareConnection();
  void StopServerSearch();
  void OnLoggedOn(uint32_t account);
  void RunQueuedTicks();
  void RunSaveWork();
  void SendTimeEcho();

  const OperatorPortFactory make_operators_;
  ClientOptions options_;
  Notifier notifier_;
  UnstoredFiles unstored_{notifier_, [this] { RequestWake(); }};
  ConnectionAdapter connection_{*this};
  ServerClock server_clock_;
  StreamDamage stream_damage_;
  DataFolder data_folder_{GetHostFolder(), &unstored_};

  SRServerList ranking_;
  ServerDirectory servers_{GetHostFolder(), ranking_, host_names(), connection_, {}, &unstored_};

  ReferenceTables tables_;
  KeyedEntryTable keyed_entries_{options_.synthetic_symbols, GetHostFolder()};
  RefFileSync ref_files_{GetHostFolder(), tables_, *this};

  Permissions permissions_;
  SymbolRegistry symbols_{connection_, permissions_, tables_.market_hours};
  AsyncLookups async_lookups_{symbols_};
  Requests requests_{connection_, symbols_};
  Subscriptions subscriptions_{symbols_, requests_};

  TickQueue tick_queue_;
  std::mutex vendor_library_lock_;
  std::atomic<bool> own_version_read_ = false;
  std::atomic<ProductVersion> own_version_;
  std::atomic<bool> drop_released_at_once_ = false;

  // Under the connection lock, once started.
  PeriodicTimer save_timer_;
  uint32_t previous_account_ = 0;
  MessageRouter message_router_{*this, save_timer_};

  std::mutex start_mutex_;
  std::atomic<bool> started_ = false;
  std::unique_ptr<OperatorPort> operators_;
};

}  // namespace velmora
