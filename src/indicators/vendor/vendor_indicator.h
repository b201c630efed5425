#pragma once

#include <mutex>

#include "client/client_core.h"
#include "indicators/frame/op_indicator.h"
#include "platform/dynamic_library.h"

namespace velmora {

// The exports of the outside vendor's library. Each takes one bar of a series and answers kValid when it has written
// that bar's results. `state` belongs to the library and is null at the start of a series; a call with `release` ends
// the series and leaves it null.
namespace vendor {

inline constexpr char kLibraryName[] = "JRS_UT.DLL";
inline constexpr int kValid = 0;

using Jma = int VELMORA_SYSTEM_CALL(double value, double length, double third, double* result, int release,
                                    void** state, int same_bar);
using Vel = int VELMORA_SYSTEM_CALL(double value, int length, double* result, int release, void** state, int);
using Dmx = int VELMORA_SYSTEM_CALL(double high, double low, double last, double* dmx, double* plus, double* minus,
                                    double length, int, void** state, int);

}  // namespace vendor

// An indicator whose arithmetic is one export of that library. It does not start without it.
template <typename Export>
class VendorIndicator : public OpIndicator {
 public:
  bool Start() final {
    library_ = DynamicLibrary(vendor::kLibraryName);
    export_ = library_.Find<Export>(export_name_);
    return export_ && OpIndicator::Start();
  }

 protected:
  VendorIndicator(const OpContext& context, const char* export_name)
      : OpIndicator(context), export_name_(export_name) {}

  // Hold it around every call.
  [[nodiscard]] std::lock_guard<std::mutex> LockLibrary() const {
    return std::lock_guard(client().VendorLibraryLock());
  }

  // The library cannot take up a series in the middle.
  RecordRange Affected(RecordRange /*changed*/) const override { return input().window(); }

  Export* export_ = nullptr;

 private:
  const char* const export_name_;
  DynamicLibrary library_;
};

}  // namespace velmora
