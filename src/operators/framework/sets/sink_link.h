#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "operators/framework/sets/set_link.h"

namespace velmora {

// The link of a set that is no TRecordSet. The public header of such a set needs nothing internal:
//
//   template <typename Set, typename Sink> class SinkLink;
//
//   class VELMORA_API SymbolSet : public LibraryObject {
//    public:
//     ~SymbolSet();
//     ...
//    private:
//     friend class OpManager;
//     SymbolSet() = default;
//     SinkLink<SymbolSet, ISymbolSetSink>* link_ = nullptr;  // The manager fills it in.
//   };
//
//   SymbolSet::~SymbolSet() { if (link_) link_->Close(); }
//   void SymbolSet::SetSink(ISymbolSetSink* sink) { link_->SetSink(sink); }
//   bool SymbolSet::Init() {
//     return link_->Ask<OpSymbolList>(false, [&](OpSymbolList& op) {
//       link_->Activate();  // Snapshot and topic sets are active from the start.
//       op.Replay();
//       return true;
//     });
//   }
template <typename Set, typename Sink>
class SinkLink final : public SetLink {
 public:
  using Notice = std::function<void(Sink&, Set*)>;

  SinkLink(Set& set, OpBase& op, const OpBase* owner) : SetLink(op, owner), set_(&set) {}

  // Both take the lock. Once SetSink has returned, the former sink is not in use on any other thread.
  void SetSink(Sink* sink) {
    const std::lock_guard guard(lock());
    const Pin pin(*this);
    sink_ = sink;
    AwaitSink();
  }
  Sink* GetSink() const {
    const std::lock_guard guard(lock());
    return sink_;
  }

  // See OpWithSets.
  template <typename Call>
  void Tell(const Call& call, bool under_lock) {
    if (!sink_ || closed()) return;
    if (is_input()) {
      if (OwnerListens()) call(*sink_, set_);
    } else if (under_lock) {
      mailbox_.Put({call, under_lock});
      DeliverNow();
    } else {
      DeliverLater();
      mailbox_.Put({call, under_lock});
    }
  }

  // A host that calls its own set's sink, as the operator would. False, and nothing is called, without a sink or
  // before the set is active.
  template <typename Call>
  bool TellOwnSink(const Call& call, bool under_lock) {
    if (!sink_ || !active()) return false;
    Tell(call, under_lock);
    return true;
  }

 private:
  struct Letter {
    Notice notice;
    bool under_lock;
  };

  bool DeliverNext() override {
    const auto letter = mailbox_.Take();
    if (!letter || !sink_) return letter.has_value();
    const auto call = [&, sink = sink_] { CallHost([&] { letter->notice(*sink, set_); }); };
    letter->under_lock ? call() : lock().WithoutLock(call);
    return true;
  }

  Set* const set_;
  Sink* sink_ = nullptr;
  Mailbox<Letter> mailbox_;
};

}  // namespace velmora
