#include "platform/named_objects.h"

#include <windows.h>

#include <utility>

#include "platform/replaceable.h"
#include "platform/windows/unique_handle.h"

namespace velmora {
namespace {

std::string SystemName(std::string_view name) { return Replaceable<ObjectNamespace>::Current().Qualify(name); }

class MappedView final : public NamedMemory {
 public:
  // Size 0 stands for the whole mapping.
  static std::unique_ptr<NamedMemory> Of(UniqueHandle mapping, size_t size, bool created) {
    void* const view = mapping ? MapViewOfFile(mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, size) : nullptr;
    if (view == nullptr) return nullptr;
    MEMORY_BASIC_INFORMATION region{};
    if (size == 0 && VirtualQuery(view, &region, sizeof region) != 0) size = region.RegionSize;
    return std::make_unique<MappedView>(std::move(mapping), std::span(static_cast<uint8_t*>(view), size), created);
  }

  MappedView(UniqueHandle mapping, std::span<uint8_t> bytes, bool created)
      : mapping_(std::move(mapping)), bytes_(bytes), created_(created) {}
  ~MappedView() override { UnmapViewOfFile(bytes_.data()); }

  std::span<uint8_t> bytes() const override { return bytes_; }
  bool created() const override { return created_; }

 private:
  const UniqueHandle mapping_;
  const std::span<uint8_t> bytes_;
  const bool created_;
};

// An event or a semaphore.
class Waitable final : public NamedEvent, public NamedSemaphore {
 public:
  static std::unique_ptr<Waitable> Of(UniqueHandle handle) {
    return handle ? std::make_unique<Waitable>(std::move(handle)) : nullptr;
  }

  explicit Waitable(UniqueHandle handle) : handle_(std::move(handle)) {}

  void Set() override { SetEvent(handle_.get()); }
  bool Wait(uint32_t timeout_ms) override { return WaitForSingleObject(handle_.get(), timeout_ms) == WAIT_OBJECT_0; }

 private:
  const UniqueHandle handle_;
};

}  // namespace

std::unique_ptr<NamedMemory> NamedMemory::Create(std::string_view name, size_t size) {
  const std::string system_name = SystemName(name);
  UniqueHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                          system_name.c_str()));
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  return MappedView::Of(std::move(mapping), created ? size : 0, created);
}

std::unique_ptr<NamedMemory> NamedMemory::Open(std::string_view name) {
  return MappedView::Of(UniqueHandle(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, SystemName(name).c_str())), 0, false);
}

std::unique_ptr<NamedEvent> NamedEvent::Create(std::string_view name) {
  return Waitable::Of(UniqueHandle(CreateEventA(nullptr, /*bManualReset=*/FALSE, FALSE, SystemName(name).c_str())));
}

std::unique_ptr<NamedEvent> NamedEvent::Open(std::string_view name) {
  return Waitable::Of(UniqueHandle(OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, SystemName(name).c_str())));
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::Create(std::string_view name) {
  return Waitable::Of(UniqueHandle(CreateSemaphoreA(nullptr, 0, 1, SystemName(name).c_str())));
}

// A service that runs as another user counts too.
bool NamedSemaphore::Exists(std::string_view name) {
  const std::string system_name = SystemName(name);
  const UniqueHandle semaphore(OpenSemaphoreA(SYNCHRONIZE, FALSE, system_name.c_str()));
  return semaphore || GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace velmora
