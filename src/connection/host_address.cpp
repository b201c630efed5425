#include "connection/host_address.h"

#include <chrono>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/text.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/process.h"

namespace velmora {
namespace {

constexpr std::string_view kMappingName = "102938xxjklu23987";
constexpr std::string_view kLogHeader = "Action,Logon#,CreShMem,Date,Time,App,GetHostIP,InheritedIP,IPChanged,\r\n";

Ipv4Address OwnAddress() {
  const auto addresses = LocalAddresses();
  return addresses.empty() ? Ipv4Address() : addresses.front();
}

std::string DateAndTime(UnixTime utc) {
  using namespace std::chrono;
  const sys_seconds moment{seconds(utc)};
  const sys_days midnight = floor<days>(moment);
  const year_month_day date(midnight);
  const hh_mm_ss time(moment - midnight);
  return Format("%04d.%02d.%02d, %02d:%02d:%02d", int{date.year()}, unsigned{date.month()}, unsigned{date.day()},
                time.hours().count(), time.minutes().count(), time.seconds().count());
}

}  // namespace

bool HostAddress::CreateHostAddressMapping() {
  const std::lock_guard lock(mutex_);
  if (mapping_) return false;
  // Found first, so that other processes do not see an empty mapping for as long as that takes.
  const Ipv4Address own = OwnAddress();
  mapping_ = NamedMemory::Create(kMappingName, sizeof(uint32_t));
  if (mapping_ && mapping_->created()) ByteWriter(mapping_->bytes()).U32(own.value());
  return mapping_ != nullptr;
}

void HostAddress::ReleaseHostAddressMapping() {
  const std::lock_guard lock(mutex_);
  mapping_.reset();
}

Ipv4Address HostAddress::LogonLogAndHostIP() {
  const Ipv4Address own = OwnAddress();
  const std::lock_guard lock(mutex_);
  const auto shared = SharedAddress();
  AppendLogonLog(log_path_, Format("Logon, %02d, %d, %s, \"%s\", %s, %s, %s, \r\n", ++logon_count_,
                                   mapping_ && mapping_->created(), DateAndTime(Clock::Utc()), HostProgramPath(),
                                   own.ToString(), shared ? shared->ToString() : "none", shared == own ? "" : "!!"));
  return shared.value_or(own);
}

std::optional<Ipv4Address> HostAddress::SharedAddress() const {
  if (!mapping_) return std::nullopt;
  return Ipv4Address::FromValue(ByteReader(mapping_->bytes()).U32());
}

void AppendLogonLog(const std::string& path, std::string_view line) {
  File log = File::Open(path, OpenMode::kUpdate);
  if (!log.SeekToEnd()) return;
  if (log.position() == 0 && !log.Write(kLogHeader)) return;
  static_cast<void>(log.Write(line));
}

}  // namespace velmora
