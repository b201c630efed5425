/*
 * Lets a benchmark drive the client and its operators without a server, by handing over the
 * answers a server would send. The constructor starts the client and then supplies the permissions
 * and one symbol listing, so requests can be opened as soon as it returns. The factory given to
 * the client notes the manager and the first Source as they are made. Until a request has made a
 * Source, source() has nothing to refer to.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "client/client_core.h"
#include "library/operator_table.h"
#include "operators/framework/op_manager.h"
#include "router/client_messages.h"
#include "support/temp_folder.h"

namespace velmora {

// A started client that knows "ABC" and never connects. Its operators of one type are of the class `Source`.
template <typename Source>
class OfflineClient {
 public:
  explicit OfflineClient(OpType source_type)
      : source_type_(source_type), client_(folder_.path(), [this](ClientCore& core) { return MakeManager(core); }, {}) {
    if (!client_.Start()) throw std::runtime_error("the client did not start");
    client_.permissions().OnPermissions(router::PermissionsAnswer(std::vector<uint32_t>{0xF000'0000}));
    router::Listing listing;
    listing.symbol = "ABC";
    listing.server_id = 1;
    listing.permission_slot = 0;
    client_.symbols().OnSymbolIds(router::SymbolAnswer("ABC", listing), *manager_);
  }

  std::unique_ptr<TRecordSet> Open(std::string_view request) {
    auto set = manager_->CreateTRecordSet(request, AutoUpdate::kFollow);
    if (!set) throw std::runtime_error("the request was refused");
    return set;
  }

  OpManager& manager() { return *manager_; }
  // The first that was made.
  Source& source() { return *source_; }

 private:
  std::unique_ptr<OpManager> MakeManager(ClientCore& core) {
    const auto make_operator = [this](const OpContext& context) -> std::unique_ptr<OpBase> {
      if (context.request.type != source_type_) return CreateOperator(context);
      auto made = std::make_unique<Source>(context);
      if (!source_) source_ = made.get();
      return made;
    };
    // Ownership goes to the caller; manager_ keeps a plain pointer for use while the client lives.
    return std::unique_ptr<OpManager>(manager_ = new OpManager(core, make_operator));
  }

  const OpType source_type_;
  const TempFolder folder_;
  OpManager* manager_ = nullptr;
  Source* source_ = nullptr;
  // Declared last because its construction uses the folder, and the factories it leads to write
  // the two pointers above. Were it earlier, their initializers could wipe out what a factory had
  // stored. It is also destroyed first, before the folder.
  ClientCore client_;
};

}  // namespace velmora
