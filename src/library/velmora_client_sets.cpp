// The front class's methods that deal with record sets and their operators.

#include "foundation/text.h"
#include "library/guarded_call.h"
#include "operators/framework/op_manager.h"
#include "operators/framework/sets/sink_link.h"
#include "velmora/level_ii_set.h"
#include "velmora/snapshot_set.h"
#include "velmora/symbol_set.h"
#include "velmora/top_list_set.h"
#include "velmora/trecord_set.h"
#include "velmora/velmora_client.h"

namespace velmora {

// The manager returns an owning pointer and release() passes that ownership to the host, which
// gives the set back through DeleteTRecordSet. The other creators here work the same way, each
// with its own delete method.
TRecordSet* VelmoraClient::CreateTRecordSet(const char* request) {
  return WithManager([&](OpManager& manager) {
    return manager.CreateTRecordSet(TextOrEmpty(request), AutoUpdate::kFollow).release();
  });
}

// Deletes directly, without asking for a manager, so a set can still be given back once
// Session::Current() is null. Null is accepted, as delete ignores it.
void VelmoraClient::DeleteTRecordSet(TRecordSet* set) { delete set; }

// The template argument fixes which public set class the manager builds around the request.
SnapshotSet* VelmoraClient::CreateSnapshotSet(const char* request) {
  return WithManager(
      [&](OpManager& manager) { return manager.CreateSnapshotSet<SnapshotSet>(TextOrEmpty(request)).release(); });
}

void VelmoraClient::DeleteSnapshotSet(SnapshotSet* set) { delete set; }

TopListSet* VelmoraClient::CreateTopListSet(const char* name) {
  return WithManager(
      [&](OpManager& manager) { return manager.CreateTopListSet<TopListSet>(TextOrEmpty(name)).release(); });
}

void VelmoraClient::DeleteTopListSet(TopListSet* set) { delete set; }

LevelIISet* VelmoraClient::CreateLevelIISet(const char* request) {
  return WithManager(
      [&](OpManager& manager) { return manager.CreateLevelIISet<LevelIISet>(TextOrEmpty(request)).release(); });
}

void VelmoraClient::DeleteLevelIISet(LevelIISet* set) { delete set; }

SymbolSet* VelmoraClient::CreateSymbolSet(const char* list) {
  return WithManager(
      [&](OpManager& manager) { return manager.CreateSymbolSet<SymbolSet>(TextOrEmpty(list)).release(); });
}

void VelmoraClient::DeleteSymbolSet(SymbolSet* set) { delete set; }

bool VelmoraClient::GetStats(char* buffer, int size) {
  // Clearing the buffer first leaves empty text, not old contents, when there is no manager to
  // fill it.
  CopyText(buffer, size, "");
  return WithManager([&](OpManager& manager) {
    CopyText(buffer, size, manager.FormatOperatorStats());
    return true;
  });
}

}  // namespace velmora
