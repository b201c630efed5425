#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

#include "velmora/trecord_set.h"

namespace velmora {

// One call of an ITRecSetSink.
struct SinkCall {
  static SinkCall Scrolled(int32_t by) { return {ITRecSetSink::kScrolled, by, 0}; }
  static SinkCall Changed(int32_t first, int32_t last) { return {ITRecSetSink::kChanged, first, last}; }
  static SinkCall Complete() { return {ITRecSetSink::kComplete, 0, 0}; }

  ITRecSetSink::Kind kind;
  int32_t a;
  int32_t b;

  bool operator==(const SinkCall&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const SinkCall& call) {
    return out << "kind " << call.kind << " (" << call.a << ", " << call.b << ")";
  }
};

using SinkCalls = std::vector<SinkCall>;

// Notes what it hears, on any thread.
class RecordingSink final : public ITRecSetSink {
 public:
  // What was heard since the last call.
  SinkCalls Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }

  void OnNotify(TRecordSet* set, Kind kind, int32_t a, int32_t b) override {
    {
      const std::lock_guard lock(mutex_);
      calls_.push_back({kind, a, b});
    }
    if (then) then(set, {kind, a, b});
  }

  // What the sink does besides. Set it before the calls begin.
  std::function<void(TRecordSet*, SinkCall)> then;

 private:
  std::mutex mutex_;
  SinkCalls calls_;
};

}  // namespace velmora
