#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "operators/framework/op_manager.h"
#include "operators/framework/sets/sink_link.h"
#include "velmora/snapshot_set.h"

namespace velmora {

// A snapshot that an operator reads. A member of that operator:
//
//   bool Start() override { return today_.Open(request()) && today_->Init(); }
//   void OnReleased() override { today_.Close(); }
//   ... today_->GetDWord(snapshot_field::kLast, &last) ...
//   SnapshotInput today_{*this, [this](std::span<const uint8_t> ids) { OnSnapshotChanged(ids); }};
//
// The listener is called at once and under the lock, like Recalc, and only while the owner is live.
class SnapshotInput final : private ISSSetSink {
 public:
  using Listener = std::function<void(std::span<const uint8_t> ids)>;

  explicit SnapshotInput(const OpBase& owner, Listener listener = {}) : owner_(owner), listener_(std::move(listener)) {}

  // The snapshot of a request's expression, whatever the request's type, or of a request text.
  [[nodiscard]] bool Open(const OpRequest& request) {
    return Adopt(owner_.manager().OpenSnapshotSet<SnapshotSet>(request, &owner_));
  }
  [[nodiscard]] bool Open(std::string_view text) {
    return Adopt(owner_.manager().CreateSnapshotSet<SnapshotSet>(text, &owner_));
  }
  void Close() { set_.reset(); }

  explicit operator bool() const { return set_ != nullptr; }
  SnapshotSet* operator->() const { return set_.get(); }

 private:
  bool Adopt(std::unique_ptr<SnapshotSet> set) {
    set_ = std::move(set);
    if (set_ && listener_) set_->SetSink(this);
    return set_ != nullptr;
  }

  void OnFieldsChanged(SnapshotSet* /*set*/, int32_t count, const uint8_t* ids) override {
    listener_({ids, static_cast<size_t>(count)});
  }

  const OpBase& owner_;
  const Listener listener_;
  std::unique_ptr<SnapshotSet> set_;
};

}  // namespace velmora
