/*
 * Passes a host's calls on its top list through link_ to the OpTopList, with false, 0 or null as
 * the answer when the callback does not run.
 */
#include "velmora/top_list_set.h"

#include "operators/data/lists/op_top_list.h"

namespace velmora {

TopListSet::~TopListSet() {
  if (link_) link_->Close();
}

bool TopListSet::Init() {
  // Only activates: unlike SymbolSet::Init, this replays nothing to the new set.
  return link_->Ask<OpTopList>(false, [&](OpTopList&) {
    link_->Activate();
    return true;
  });
}

void TopListSet::SetSink(ITLSetSink* sink) { link_->SetSink(sink); }

ITLSetSink* TopListSet::GetSink() const { return link_->GetSink(); }

void TopListSet::EnterRead() const { link_->EnterRead(); }

void TopListSet::LeaveRead() const { link_->LeaveRead(); }

int TopListSet::GetNRecs() const {
  return link_->Ask<OpTopList>(0, [](const OpTopList& op) { return op.rows(); });
}

int TopListSet::GetNFields() const {
  return link_->Ask<OpTopList>(0, [](const OpTopList& op) { return op.columns(); });
}

const char* TopListSet::GetString(int32_t row, int16_t column) const {
  // Takes the operator as non-const because OpTopList::GetString is not a const method.
  return link_->Ask<OpTopList, const char*>(nullptr, [&](OpTopList& op) { return op.GetString(row, column); });
}

void TopListSet::GetTitle(char* buffer, int length) const {
  link_->AskText<OpTopList>(buffer, length, [](const OpTopList& op) { return op.GetTitle(); });
}

bool TopListSet::Notify(int32_t row, int32_t column) {
  // The sink is told only from inside Ask, so without an operator nothing is sent and the result
  // is false.
  return link_->Ask<OpTopList>(false, [&](OpTopList&) {
    return link_->TellOwnSink(
        [=](ITLSetSink& sink, TopListSet* set) { sink.OnNotify(set, ITLSetSink::kChanged, row, column); },
        /*under_lock=*/true);
  });
}

}  // namespace velmora
