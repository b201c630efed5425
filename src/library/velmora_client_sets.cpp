// The front class's methods that deal with record sets and their operators.

#include "foundation/text.h"
#include "library/guarded_call.h"
#include "operators/framework/op_manager.h"
#include "velmora/trecord_set.h"
#include "velmora/velmora_client.h"

namespace velmora {

TRecordSet* VelmoraClient::CreateTRecordSet(const char* request) {
  return WithManager([&](OpManager& manager) {
    return manager.CreateTRecordSet(TextOrEmpty(request), AutoUpdate::kFollow).release();
  });
}

void VelmoraClient::DeleteTRecordSet(TRecordSet* set) { delete set; }

bool VelmoraClient::GetStats(char* buffer, int size) {
  CopyText(buffer, size, "");
  return WithManager([&](OpManager& manager) {
    CopyText(buffer, size, manager.FormatOperatorStats());
    return true;
  });
}

}  // namespace velmora
