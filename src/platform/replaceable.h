#pragma once

#include <atomic>

namespace velmora {

// The place where a test swaps one of the system's services for its own. `Service::System()` gives the real one, which
// must stay usable while the library's static objects are built and destroyed.
template <class Service>
class Replaceable {
 public:
  static Service& Current() {
    Service* const replacement = replacement_.load(std::memory_order_acquire);
    return replacement ? *replacement : Service::System();
  }

  // Puts a replacement in force for all threads. It must outlive every thread that uses the service.
  class Scope {
   public:
    explicit Scope(Service& service) : previous_(replacement_.exchange(&service)) {}
    ~Scope() { replacement_.store(previous_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Service* previous_;
  };

 private:
  static inline std::atomic<Service*> replacement_{nullptr};
};

}  // namespace velmora
