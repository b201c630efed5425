#pragma once

#include <cstddef>
#include <string_view>

#include "client/op_tag.h"
#include "foundation/memory.h"
#include "operators/framework/request/op_type.h"

namespace velmora {

class OpBase;

// Can limit the real-time operators behind sets: time axes for series, and snapshots. Unless it is enabled it admits
// everything. It is used under the operator lock; a refusal shows its message box once that is left.
class RealtimeQuota {
 public:
  explicit RealtimeQuota(bool enabled) : enabled_(enabled) {}

  // Whether a set may be put on the operator.
  [[nodiscard]] bool AcquireTRecordSet(const OpBase& op) { return Acquire(series_, op); }
  [[nodiscard]] bool AcquireSnapshotSet(const OpBase& op) { return Acquire(snapshots_, op); }
  void ReleaseTRecordSet(const OpBase& op) { Release(series_, op); }
  void ReleaseSnapshotSet(const OpBase& op) { Release(snapshots_, op); }

 private:
  static constexpr size_t kLimit = 5;  // Never reached: the request that would reach it is refused.

  struct Account {
    OpType type;
    std::string_view refusal;
    ESet<OpTag> counted{};
  };

  bool Applies(const Account& account, const OpBase& op) const;
  bool Acquire(Account& account, const OpBase& op);
  void Release(Account& account, const OpBase& op);

  const bool enabled_;
  Account series_{OpType::kSessionInfo, "Exceeding TRecordSet realtime quota"};
  Account snapshots_{OpType::kSnapshot, "Exceeding SnapshotSet realtime quota"};
};

}  // namespace velmora
