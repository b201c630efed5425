#pragma once

#include "operators/framework/op_base.h"
#include "operators/framework/sets/sink_link.h"

namespace velmora {

// Base of the operators that are no series: snapshots, books, lists and topics. `Set` is the exported class that the
// manager is asked to put on the operator; see SinkLink for its shape.
template <typename Set, typename Sink>
class OpWithSets : public OpBase {
 public:
  using OpBase::OpBase;

 protected:
  // Both run `call(Sink&, Set*)` for every active set that has a sink. `call` is copied and must capture by value.

  // Once this thread has left the lock.
  template <typename Call>
  void TellSets(const Call& call) {
    Tell(call, /*under_lock=*/false);
  }

  // At once, for notices whose row numbers hold only while the lock does. A sink may do anything with any set
  // meanwhile, so the operator must be consistent before this call.
  template <typename Call>
  void TellSetsUnderLock(const Call& call) {
    Tell(call, /*under_lock=*/true);
  }

 private:
  template <typename Call>
  void Tell(const Call& call, bool under_lock) {
    ForEachSet([&](SetLink& link) {
      if (link.active()) static_cast<SinkLink<Set, Sink>&>(link).Tell(call, under_lock);
    });
  }
};

}  // namespace velmora
