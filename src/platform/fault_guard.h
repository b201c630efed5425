#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

// A hardware fault, such as an access violation or a division by zero.
class structured_exception {
 public:
  structured_exception(uintptr_t address, uint32_t code) : address_(address), code_(code) {}

  // Of the faulting instruction.
  uintptr_t GetAddress() const { return address_; }
  // The system's, such as 0xC0000005.
  uint32_t GetCode() const { return code_; }

 private:
  uintptr_t address_;
  uint32_t code_;
};

// Runs `body`. On Windows, a hardware fault in it that no handler further in takes is thrown from here as a
// structured_exception; other threads and the host's handlers are not affected. On Linux signals are the host's affair.
//
// The frames between the fault and this call are abandoned, their locks still held, so it belongs directly inside a
// thread's top-level handler. Ordinary exceptions pass through as usual.
void RunWithFaultTranslation(const std::function<void()>& body);

// Whether this system translates faults at all.
bool TranslatesFaults();

}  // namespace velmora
