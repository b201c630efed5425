// Objects that the processes of one machine share by name. The factories give null on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// Turns an object's name into the one the system sees. The real one changes nothing; a test program replaces it to
// keep its objects apart from those of every other process.
class ObjectNamespace {
 public:
  static ObjectNamespace& System();

  virtual std::string Qualify(std::string_view name) = 0;

 protected:
  ~ObjectNamespace() = default;
};

// Writable memory, zero at first, that lasts for as long as any process holds it.
class NamedMemory {
 public:
  // Opens the memory instead when it exists already.
  static std::unique_ptr<NamedMemory> Create(std::string_view name, size_t size);
  // The system may have rounded the size up to whole pages.
  static std::unique_ptr<NamedMemory> Open(std::string_view name);

  virtual ~NamedMemory() = default;

  virtual std::span<uint8_t> bytes() const = 0;
  // False when it existed already.
  virtual bool created() const = 0;
};

// An auto-reset event. Others can open it for as long as its creator holds it.
class NamedEvent {
 public:
  // Opens the event instead when it exists already.
  static std::unique_ptr<NamedEvent> Create(std::string_view name);
  static std::unique_ptr<NamedEvent> Open(std::string_view name);

  virtual ~NamedEvent() = default;

  virtual void Set() = 0;
  // True when the event was set. The time-out runs on the system's clock, which both processes share.
  [[nodiscard]] virtual bool Wait(uint32_t timeout_ms) = 0;
};

// A semaphore by which a service shows that it is running.
class NamedSemaphore {
 public:
  static std::unique_ptr<NamedSemaphore> Create(std::string_view name);
  static bool Exists(std::string_view name);

  virtual ~NamedSemaphore() = default;
};

}  // namespace velmora
