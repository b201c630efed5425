#include "connection/host_name_cache.h"

#include <new>
#include <utility>

#include "connection/thread_failures.h"
#include "platform/event.h"
#include "platform/file.h"

namespace velmora {
namespace {

constexpr Millis kRefreshPeriod = 3'600'000;

// Without memory the name just stays unknown.
std::optional<std::string> TryResolveHostName(Ipv4Address address) noexcept {
  try {
    return ResolveHostName(address);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

HostNameCache::~HostNameCache() {
  Save();
  Stop();
  resolver_.Join();
}

std::string HostNameCache::LookupByAddress(Ipv4Address address, bool resolve_now) {
  Lock lock(mutex_);
  if (auto name = records_.NameOf(address)) return *std::move(name);
  records_.AddUnresolved(address);
  if (resolve_now) {
    lock.unlock();
    const auto name = ResolveHostName(address);
    lock.lock();
    if (name) records_.Rename(address, *name, Clock::Now());
  } else {
    WakeResolver();
  }
  return records_.NameOf(address).value_or(address.ToString());
}

Ipv4Address HostNameCache::LookupByName(std::string_view name) {
  if (IsDottedForm(name)) return Ipv4Address::Parse(name).value_or(Ipv4Address());
  Lock lock(mutex_);
  if (const auto known = records_.AddressOf(name)) return *known;
  lock.unlock();
  const auto address = ResolveHostAddress(name);
  if (!address) return {};
  lock.lock();
  records_.Add(*address, name, Clock::Now());
  WakeResolver();  // For the hourly refresh.
  return *address;
}

void HostNameCache::SetPath(std::string path) {
  const Lock lock(mutex_);
  path_ = std::move(path);
}

bool HostNameCache::Save() const {
  const Lock lock(mutex_);
  try {
    return !path_.empty() && WriteWholeFile(path_, records_.Encode());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void HostNameCache::Load() {
  const Lock lock(mutex_);
  if (path_.empty()) return;
  const auto file = ReadFileBytes(path_);
  if (file && records_.Decode(*file)) WakeResolver();
}

void HostNameCache::Stop() {
  Lock lock(mutex_);
  stop_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !running_ || resolving_ || !stop_; });
  if (!running_) resolver_.Join();
}

void HostNameCache::WakeResolver() {
  wake_ = true;
  stop_ = false;
  changed_.notify_all();
  if (!running_) running_ = resolver_.Start([this] { RunResolver(); });
}

void HostNameCache::RunResolver() {
  Lock lock(mutex_);
  while (!stop_) {
    wake_ = false;
    // Names that lack memory are still due at the next pass.
    SurviveMemoryShortage([&] { RefreshDueNames(lock); });
    static_cast<void>(
        AwaitCondition(changed_, lock, Deadline::After(kRefreshPeriod), [this] { return wake_ || stop_; }));
  }
  running_ = false;
  changed_.notify_all();
}

void HostNameCache::RefreshDueNames(Lock& lock) {
  for (const Ipv4Address address : records_.AddressesDue(kRefreshPeriod)) {
    if (stop_) return;
    resolving_ = true;
    lock.unlock();
    const auto name = TryResolveHostName(address);
    lock.lock();
    resolving_ = false;
    if (name) records_.Rename(address, *name, Clock::Now());
  }
}

}  // namespace velmora
