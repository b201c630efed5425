// Sends a run of datagrams, each behind a length byte, to the discovery socket of a new server list, and then a hello
// of its own, whose reply shows that the list has taken in all that came before. Then asks the list what it has learnt.
// Also checks that every datagram that parses reads back the same once encoded again.

#include <array>
#include <cstdlib>

#include "connection/discovery_datagrams.h"
#include "connection/server_discovery.h"
#include "foundation/byte_reader.h"
#include "platform/udp_socket.h"
#include "support/fake_clock.h"
#include "support/fake_network.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

constexpr Ipv4Address kHere{127, 0, 2, 1};
constexpr uint16_t kListPort = 21000;
constexpr uint32_t kOwnId = 0x0A0B0C0D;
constexpr uint32_t kAskerId = 0x77;
// Far fewer than a socket's buffer holds, so that the closing hello is never dropped.
constexpr size_t kMostDatagrams = 32;

// Like LoopbackGate, but keeps no record, which would grow with every run.
class LoopbackOnly final : public NetworkGate {
  bool Admits(Endpoint endpoint) override { return endpoint.address.IsLoopback(); }
  Replaceable<NetworkGate>::Scope in_force_{*this};
};

// Lives for the whole run.
struct Asker {
  Asker() {
    resolver.SetLocalAddresses({kHere});
    while (socket.Bind(endpoint) == SocketError::kAddressInUse) endpoint.port += 10;
  }

  // Replies go to the hello's source, which on loopback is the main address.
  void AwaitReplyToHello(uint16_t list_port) {
    ++stamp;
    SendDatagram({kHere, list_port}, EncodeHello({kAskerId, stamp, endpoint.port}));
    std::array<uint8_t, 100> buffer;
    while (const auto datagram = socket.Receive(buffer)) {
      const auto report = ParseServerReport(datagram->bytes);
      if (report && report->instance_id == kAskerId && report->hello_sent_at == stamp) return;
    }
    std::abort();
  }

  LoopbackOnly gate;
  FakeResolver resolver;
  FakeClock clock;
  TempFolder folder;
  Endpoint endpoint{kLocalHost, 22000};
  UdpSocket socket;
  uint32_t stamp = 0;
};

void CheckReadsBack(std::span<const uint8_t> datagram) {
  if (const auto hello = ParseHello(datagram)) {
    const auto again = ParseHello(EncodeHello(*hello));
    if (!again || again->instance_id != hello->instance_id || again->sent_at != hello->sent_at ||
        again->reply_port != hello->reply_port) {
      std::abort();
    }
  }
  if (const auto report = ParseServerReport(datagram)) {
    const auto again = ParseServerReport(EncodeServerReport(*report));
    if (!again || again->present != report->present || again->instance_id != report->instance_id ||
        again->hello_sent_at != report->hello_sent_at || again->server != report->server || again->short_form) {
      std::abort();
    }
  }
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  static auto& asker = *new Asker;
  SRServerList list(kListPort, kOwnId);
  if (!list.Start(asker.folder.path())) std::abort();
  list.Announce({.address = {10, 0, 0, 1}});

  size_t sent = 0;
  for (ByteReader in({data, size}); !in.AtEnd() && sent < kMostDatagrams; ++sent) {
    const auto datagram = in.Bytes(in.U8());
    CheckReadsBack(datagram);
    SendDatagram({kHere, kListPort}, datagram);
  }
  asker.AwaitReplyToHello(kListPort);

  for (const ServerKind kind : {ServerKind::kAny, ServerKind::kLocalDataServer, ServerKind::kRouter}) {
    list.GetCandidates(kind);
  }
  list.CollectAddresses(0);
  if (!list.WriteIni()) std::abort();
  list.ReadIni();
  return 0;
}
