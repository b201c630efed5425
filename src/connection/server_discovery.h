#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection/server_entry.h"
#include "platform/event.h"
#include "platform/network.h"

namespace velmora {

class SRSocket;

inline constexpr uint16_t kDiscoveryPort = 56398;

// The ranking: the servers we know of, with round trips that are measured over UDP by one SRSocket on each of this
// machine's addresses. Any thread may call. Only Start(), Stop() and ReadIni() block, and nothing outside is
// called under its lock.
class SRServerList {
 public:
  // Tells this process's datagrams from those of others.
  static uint32_t ProcessInstanceId();

  explicit SRServerList(uint16_t port = kDiscoveryPort, uint32_t instance_id = ProcessInstanceId());
  ~SRServerList();

  // Opens the sockets and greets the servers named by "SRServers.ini" in `host_folder`; does nothing while sockets
  // are open. False when there is no socket.
  bool Start(const std::string& host_folder);

  // Withdraws what was announced and ends all threads, so that the library can be unloaded. The known servers stay,
  // and Start() may follow.
  void Stop();

  // Whether it has threads. Takes no lock, so it may be asked while the process is ending.
  bool IsRunning() const { return running_; }

  // With `hello_first` the entry is hearsay: the server is greeted, and what is known of it already stands.
  // Without, the entry is a measurement, which also counts for the other ports of its address.
  void AddServer(const ServerEntry& entry, bool hello_first);
  void RemoveServer(const ServerEntry& entry);

  // The known servers of one kind, in address order, except those on ports that do not serve clients.
  ServerList GetCandidates(ServerKind kind) const;

  // These two go by the entry's address and port, and give false for an unknown server.
  // Fills in the round trip and the time.
  bool GetEntry(ServerEntry& entry) const;
  bool SetRoundTrip(const ServerEntry& entry);

  // The distinct addresses of the known servers. On behalf of the first socket it also penalizes the servers that
  // have not answered since its previous call.
  std::vector<Ipv4Address> CollectAddresses(uint16_t socket_index);

  // Has every socket greet the address. Returns at once: the sockets' own threads pace the hellos.
  void SendHelloToAll(Ipv4Address address);

  // "SRServers.ini": greets the hosts that it names; replaces it by the known addresses.
  void ReadIni();
  bool WriteIni() const;

  // For a process that offers servers of its own: they are broadcast, and given in answer to every hello.
  void Announce(const ServerEntry& entry);
  // An entry with port 0 withdraws them all.
  void Withdraw(const ServerEntry& entry);
  ServerList CopyAnnounced() const;

  // Called after a measurement or a removal, on the thread that made it, with no lock held. It must not call Stop().
  void SetChangeCallback(std::function<void()> callback);
  // Set after the callback for a measurement; whoever waits on it resets it.
  Event& change_event() { return change_event_; }

 private:
  void OpenSockets();

  // These need the lock.
  void QueueNotice(const ServerEntry& entry, bool present);
  void Measure(const ServerEntry& entry);
  void PenalizeSilentServers();
  std::vector<Ipv4Address> DistinctAddresses() const;

  // False when there is none.
  bool CallChangeCallback();

  const uint16_t port_;
  const uint32_t instance_id_;
  Event change_event_{Event::Kind::kManualReset};

  std::mutex start_stop_mutex_;  // Taken before `mutex_`, and never by a socket's threads.
  std::atomic<bool> running_{false};

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<SRSocket>> sockets_;
  ServersByAddress known_;
  ServerList announced_;
  uint32_t last_aging_time_ = 0;
  std::string ini_path_;
  std::function<void()> change_callback_;
};

}  // namespace velmora
