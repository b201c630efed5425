/*
 * Passes the calls made on a market-depth set through its link to the OpLevelII behind it. No part
 * of the book is kept here: counts, numbers and texts are looked up in the operator at each call,
 * and bids and asks differ only in the flag handed on. Init subscribes to the book; after that,
 * changes reach the sink from the operator's side.
 */
#include "velmora/level_ii_set.h"

#include "operators/data/depth/op_level_ii.h"

namespace velmora {
namespace {

constexpr bool kBids = true;
constexpr bool kAsks = false;

int CountRows(const SetLink& link, bool is_bid) {
  return link.Ask<OpLevelII>(0, [&](const OpLevelII& op) { return static_cast<int>(op.side(is_bid).size()); });
}

}  // namespace

// Only here may link_ be null; the methods that go through it need one.
LevelIISet::~LevelIISet() {
  if (link_) link_->Close();
}

bool LevelIISet::Init() {
  return link_->Ask<OpLevelII>(false, [&](OpLevelII& op) {
    // Comes before Subscribe, which tells the sets on the spot when the book has already been
    // asked for.
    link_->Activate();
    op.Subscribe();
    return true;
  });
}

void LevelIISet::SetSink(ILevelIISetSink* sink) { link_->SetSink(sink); }

ILevelIISetSink* LevelIISet::GetSink() const { return link_->GetSink(); }

void LevelIISet::EnterRead() const { link_->EnterRead(); }

void LevelIISet::LeaveRead() const { link_->LeaveRead(); }

int LevelIISet::GetNBids() const { return CountRows(*link_, kBids); }

int LevelIISet::GetNAsks() const { return CountRows(*link_, kAsks); }

int LevelIISet::GetNFields() const { return OpLevelII::kFieldCount; }

bool LevelIISet::GetBidRecDWord(int32_t row, int16_t field, uint32_t* value) const {
  return link_->AskValue<OpLevelII>(value, [&](const OpLevelII& op) { return op.GetRowDWord(kBids, row, field); });
}

bool LevelIISet::GetAskRecDWord(int32_t row, int16_t field, uint32_t* value) const {
  return link_->AskValue<OpLevelII>(value, [&](const OpLevelII& op) { return op.GetRowDWord(kAsks, row, field); });
}

bool LevelIISet::GetBidRecString(int32_t row, int16_t field, char* buffer, int length) const {
  // The price type and the two trends have a number but no text, so the operator returns nothing
  // for them.
  return link_->AskText<OpLevelII>(buffer, length,
                                   [&](const OpLevelII& op) { return op.GetRowString(kBids, row, field); });
}

bool LevelIISet::GetAskRecString(int32_t row, int16_t field, char* buffer, int length) const {
  return link_->AskText<OpLevelII>(buffer, length,
                                   [&](const OpLevelII& op) { return op.GetRowString(kAsks, row, field); });
}

bool LevelIISet::GetTitle(char* buffer, int length) const {
  return link_->AskText<OpLevelII>(buffer, length, [](const OpLevelII& op) { return op.GetTitle(); });
}

bool LevelIISet::GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const {
  return link_->AskText<OpLevelII>(buffer, length, [&](const OpLevelII& op) {
    return op.GetExpr({with_equals, permission_words});
  });
}

bool LevelIISet::Notify(ILevelIISetSink::Kind kind, uint32_t is_bid, uint32_t row, uint32_t changes) {
  return link_->Ask<OpLevelII>(false, [&](OpLevelII&) {
    // Kind, side, row and changes go on as given, without a look at the book.
    return link_->TellOwnSink(
        [=](ILevelIISetSink& sink, LevelIISet* set) { sink.OnNotify(set, kind, is_bid, row, changes); },
        /*under_lock=*/true);
  });
}

}  // namespace velmora
