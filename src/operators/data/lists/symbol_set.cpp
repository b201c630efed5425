/*
 * Carries a host's calls on its symbol set through link_, which runs the given callback on the
 * OpSymbolList and otherwise returns the fallback passed to Ask, such as false, 0 or null.
 */
#include "velmora/symbol_set.h"

#include "operators/data/lists/op_symbol_list.h"

namespace velmora {

SymbolSet::~SymbolSet() {
  if (link_) link_->Close();
}

bool SymbolSet::Init() {
  // Activation comes first, then the replay, both within one Ask, so true means that both have
  // run.
  return link_->Ask<OpSymbolList>(false, [&](OpSymbolList& op) {
    link_->Activate();
    op.Replay();
    return true;
  });
}

void SymbolSet::SetSink(ISymbolSetSink* sink) { link_->SetSink(sink); }

ISymbolSetSink* SymbolSet::GetSink() const { return link_->GetSink(); }

void SymbolSet::EnterRead() const { link_->EnterRead(); }

void SymbolSet::LeaveRead() const { link_->LeaveRead(); }

uint32_t SymbolSet::GetNSymbols() const {
  return link_->Ask<OpSymbolList>(uint32_t{0},
                                  [](const OpSymbolList& op) { return static_cast<uint32_t>(op.GetNSymbols()); });
}

// A constant, so the count needs neither the link nor an operator.
int SymbolSet::GetNFields() const { return OpSymbolList::kFieldCount; }

const char* SymbolSet::GetString(int32_t row, int16_t field) const {
  // The result type is spelled out because nullptr alone would not deduce const char*.
  return link_->Ask<OpSymbolList, const char*>(nullptr, [&](OpSymbolList& op) { return op.GetString(row, field); });
}

bool SymbolSet::GetTitle(char* buffer, int length) const {
  return link_->AskText<OpSymbolList>(buffer, length, [](const OpSymbolList& op) { return op.GetTitle(); });
}

bool SymbolSet::GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const {
  return link_->AskText<OpSymbolList>(buffer, length, [&](const OpSymbolList& op) {
    return op.GetExpr({with_equals, permission_words});
  });
}

bool SymbolSet::Notify(ISymbolSetSink::Kind kind, int32_t a, int32_t b) {
  // The operator itself goes unused: asking for it makes Notify false when there is none.
  return link_->Ask<OpSymbolList>(false, [&](OpSymbolList&) {
    return link_->TellOwnSink([=](ISymbolSetSink& sink, SymbolSet* set) { sink.OnNotify(set, kind, a, b); },
                              /*under_lock=*/true);
  });
}

}  // namespace velmora
