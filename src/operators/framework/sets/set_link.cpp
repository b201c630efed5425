#include "operators/framework/sets/set_link.h"

#include "operators/framework/op_base.h"
#include "operators/framework/op_manager.h"

namespace velmora {

SetLink::SetLink(OpBase& op, const OpBase* owner) : lock_(op.manager().shared_lock()), op_(&op), owner_(owner) {
  op.AddSet(*this);
}

void SetLink::Close() {
  const std::shared_ptr<OperatorLock> lock = lock_;  // Once the manager is gone, this link may be its last user.
  const std::lock_guard guard(*lock);
  closed_ = true;
  AwaitSink();
  if (OpBase* op = std::exchange(op_, nullptr)) op->RemoveSet(*this);
  Unpin();
}

bool SetLink::OwnerListens() const { return owner_->live(); }

void SetLink::DeliverLater() {
  if (lock_->AddErrand(*this)) ++pins_;
}

void SetLink::RunErrand() noexcept {
  DeliverNow();
  Unpin();
}

void SetLink::DeliverNow() {
  // A thread that is delivering already goes on until nothing is left, so it passes on our notices too.
  if (closed_ || AwaitOtherCaller(OperatorLock::Need::kDispensable)) return;
  const std::thread::id outer_caller = std::exchange(caller_, std::this_thread::get_id());
  while (!closed_ && DeliverNext()) {
  }
  caller_ = outer_caller;
  if (caller_ == std::thread::id()) lock_->Finished(this);
}

bool SetLink::AwaitOtherCaller(OperatorLock::Need need) {
  if (caller_ == std::thread::id() || caller_ == std::this_thread::get_id()) return false;
  lock_->WaitFor(this, caller_, need);
  return true;
}

void SetLink::Unpin() {
  if (--pins_ == 0) delete this;
}

}  // namespace velmora
