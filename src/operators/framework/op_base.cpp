/*
 * Tracks the sets attached to an operator and tells when it has been without one for long enough.
 * AddSet cancels a running linger and RemoveSet may start one when the last set has left, while
 * ForEachSet and RemoveSet each hold a Walk that keeps list positions steady.
 */
#include "operators/framework/op_base.h"

#include <algorithm>

#include "operators/framework/op_manager.h"
#include "operators/framework/request/request_parser.h"
#include "platform/clock.h"

namespace velmora {

OpBase::OpBase(const OpContext& context)
    : manager_(context.manager),
      type_(context.request.type),
      request_(context.request),
      nesting_(context.parent ? context.parent->nesting_ + 1 : 0),
      operators_started_(context.parent ? context.parent->operators_started_
                                        : std::allocate_shared<uint32_t>(EAllocator<uint32_t>())) {}

OpBase::~OpBase() {
  // Sets that outlive the operator lose their pointer to it; holes in the list are null.
  for (SetLink* set : sets_) {
    if (set) set->op_ = nullptr;
  }
}

ClientCore& OpBase::client() const { return manager_.client(); }

OptionalText OpBase::GetIntervalString(bool long_form) const {
  return long_form ? FormatIntervalLong(request_.interval) : FormatIntervalShort(request_.interval);
}

std::optional<OpRequest> OpBase::InnerRequest(std::string_view text) const {
  OpRequest inner = manager_.EmptyRequest();
  inner.interval = request_.interval;
  return manager_.Parse(text, inner);
}

void OpBase::Release() { manager_.ReleaseOperator(*this); }

void OpBase::Sleep(uint32_t ms) const {
  manager_.lock().WithoutLock([ms] { Clock::Sleep(ms); });
}

void OpBase::AddSet(SetLink& set) {
  sets_.push_back(&set);
  linger_.reset();
  OnSetAdded(set_count_++);
}

void OpBase::RemoveSet(SetLink& set) {
  // Leaves a hole instead of shifting entries under a running ForEachSet, and keeps lingering()
  // false until OnSetRemoved has returned.
  const Walk walk(*this);
  *std::ranges::find(sets_, &set) = nullptr;
  --set_count_;
  LingerIfUnused();
  OnSetRemoved(set_count_);
}

void OpBase::LingerIfUnused() {
  if (set_count_ > 0) return;
  if (const Linger rule = GetLinger(); rule.period_ms != Linger::kForEver) linger_ = {rule, Clock::Now()};
}

// The unsigned difference stays right when the clock wraps past 0.
bool OpBase::LingerIsOver() const { return lingering() && Clock::Now() - linger_->since >= linger_->rule.period_ms; }

}  // namespace velmora
