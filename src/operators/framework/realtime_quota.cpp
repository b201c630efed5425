#include "operators/framework/realtime_quota.h"

#include <string>

#include "operators/framework/op_base.h"
#include "operators/framework/op_manager.h"
#include "platform/dialogs.h"

namespace velmora {

bool RealtimeQuota::Applies(const Account& account, const OpBase& op) const {
  return enabled_ && op.GetMinutesDelayed() == 0 && op.type() == account.type;
}

bool RealtimeQuota::Acquire(Account& account, const OpBase& op) {
  if (!Applies(account, op)) return true;
  // Deliberately before the look-up: a full account also refuses the operators that it counts already.
  if (account.counted.size() + 1 >= kLimit) {
    op.manager().lock().AfterLeaving(
        [text = std::string(account.refusal)] { ShowMessageBox("", text, DialogStyle::kUrgentInformation); });
    return false;
  }
  account.counted.insert(op.tag());
  return true;
}

void RealtimeQuota::Release(Account& account, const OpBase& op) {
  if (Applies(account, op)) account.counted.erase(op.tag());
}

}  // namespace velmora
