/*
 * Answers the host's calls on a snapshot by passing them through the set's link to the OpSnapshot
 * behind it, with a fallback answer for when the operator cannot be asked. Reads by field number
 * first go through the client's permissions, which turn the host's number into the operator's
 * 8-bit id. Notifications run the other way: they are packed into a call that the link makes on
 * the set's own sink.
 */
#include "velmora/snapshot_set.h"

#include <vector>

#include "client/client_core.h"
#include "operators/data/snapshot/op_snapshot.h"

namespace velmora {
namespace {

using Link = SinkLink<SnapshotSet, ISSSetSink>;

constexpr PriceType kInvalidFieldPriceType = kPriceType4Decimals;
constexpr int32_t kNotifiedKind = 1;

// Runs `read(OpSnapshot&, id)` on the field that a host's number stands for; `invalid` is the answer when it stands
// for none.
template <typename Result, typename Read>
Result AskField(const Link& link, int16_t number, Result invalid, Read read) {
  return link.Ask<OpSnapshot>(invalid, [&](OpSnapshot& op) -> Result {
    // The id stays 16 bits wide until it has been compared with the unavailable marker, and only
    // then is narrowed.
    const uint16_t id = op.client().permissions().MapField(number);
    return id == Permissions::kUnavailableField ? invalid : read(op, static_cast<uint8_t>(id));
  });
}

// There are three outcomes. A value is stored and gives true. A field that maps to nothing, or an
// operator that is not reached, stores 0 and gives false. A field that exists but has no value now
// gives false and leaves `*out` as it was, so a caller can keep its former value.
template <typename Value>
bool GetValue(const Link& link, int16_t number, std::optional<Value> (OpSnapshot::*get)(uint8_t), Value* out) {
  if (!out) return false;
  bool valid = false;
  const auto value = AskField(link, number, std::optional<Value>(), [&](OpSnapshot& op, uint8_t id) {
    valid = true;
    return (op.*get)(id);
  });
  if (value || !valid) *out = value.value_or(0);
  return value.has_value();
}

// The call is made within Ask, because copying what it captures can run out of memory.
template <typename MakeCall>
bool TellOwnSink(Link& link, const MakeCall& make_call) {
  return link.Ask<OpSnapshot>(false, [&](OpSnapshot&) { return link.TellOwnSink(make_call(), /*under_lock=*/false); });
}

}  // namespace

SnapshotSet::~SnapshotSet() {
  if (link_) link_->Close();
}

// True means that the operator was reached and told to request its chunks, not that any data has
// arrived.
bool SnapshotSet::Init() {
  return link_->Ask<OpSnapshot>(false, [](OpSnapshot& op) {
    op.RequestChunks();
    return true;
  });
}

void SnapshotSet::SetSink(ISSSetSink* sink) { link_->SetSink(sink); }

ISSSetSink* SnapshotSet::GetSink() const { return link_->GetSink(); }

void SnapshotSet::EnterRead() const { link_->EnterRead(); }

void SnapshotSet::LeaveRead() const { link_->LeaveRead(); }

bool SnapshotSet::GetDWord(int16_t field, uint32_t* value) const {
  return GetValue(*link_, field, &OpSnapshot::GetDWord, value);
}

bool SnapshotSet::GetDouble(int16_t field, double* value) const {
  return GetValue(*link_, field, &OpSnapshot::GetDouble, value);
}

uint32_t SnapshotSet::RetDWord(int16_t field) const {
  // This 0 is the answer for a field without a value, since GetDWord then leaves the variable
  // alone.
  uint32_t value = 0;
  GetDWord(field, &value);
  return value;
}

double SnapshotSet::RetDouble(int16_t field) const {
  double value = 0;
  GetDouble(field, &value);
  return value;
}

// AskField asks the same link again from inside AskText, so the link has to allow nested asks.
bool SnapshotSet::FillBuff(int16_t field, char* buffer, int length) const {
  return link_->AskText<OpSnapshot>(buffer, length, [&](OpSnapshot&) {
    return AskField(*link_, field, OptionalText(), [](OpSnapshot& op, uint8_t id) { return op.FillBuff(id); });
  });
}

uint8_t SnapshotSet::GetPriceType(int16_t field) const {
  return AskField(*link_, field, kInvalidFieldPriceType,
                  [](OpSnapshot& op, uint8_t id) { return op.GetPriceType(id); });
}

uint32_t SnapshotSet::GetEDate() const {
  return link_->Ask<OpSnapshot>(EDate{0}, [](OpSnapshot& op) { return op.GetEDate(); });
}

// The date times the length of a day gives the start of that day; an operator that is not reached
// gives 0.
uint32_t SnapshotSet::GetETime() const { return GetEDate() * ETime::kDay; }

int16_t SnapshotSet::GetFieldIx(const char* /*name*/) const { return 0; }

// The host's number goes to the operator as it is, without the permission mapping that AskField
// does.
bool SnapshotSet::GetFieldTitle(int16_t field, char* buffer, int length) const {
  return link_->AskText<OpSnapshot>(buffer, length, [&](OpSnapshot& op) { return op.GetFieldTitle(field); });
}

bool SnapshotSet::GetTitle(char* buffer, int length) const {
  return link_->AskText<OpSnapshot>(buffer, length, [](OpSnapshot& op) { return op.GetTitle(); });
}

bool SnapshotSet::GetExpr(char* buffer, int length, bool with_equals, const uint32_t* permission_words) const {
  const ExprForm form{with_equals, permission_words};
  return link_->AskText<OpSnapshot>(buffer, length, [&](OpSnapshot& op) { return op.GetExpr(form); });
}

int16_t SnapshotSet::GetSymbolStatus() const {
  return link_->Ask<OpSnapshot>(kNotFound, [](OpSnapshot& op) { return static_cast<int16_t>(op.GetSymbolStatus()); });
}

bool SnapshotSet::IsRequestPending() const {
  return link_->Ask<OpSnapshot>(false, [](OpSnapshot& op) { return op.IsRequestPending(); });
}

uint8_t SnapshotSet::GetMinutesDelayed() const {
  return link_->Ask<OpSnapshot>(uint8_t{0}, [](OpSnapshot& op) { return op.GetMinutesDelayed(); });
}

bool SnapshotSet::NotifyFields(int32_t count, const uint8_t* ids) {
  // A null `ids` is accepted with a count of 0: the copy is then empty and the sink is told of no
  // fields.
  if (count < 0 || (count > 0 && !ids)) return false;
  return TellOwnSink(*link_, [&] {
    // The call owns its copy of the ids, so the caller's buffer is not read when the sink runs.
    return [count, copy = std::vector(ids, ids + count)](ISSSetSink& sink, SnapshotSet* set) {
      sink.OnFieldsChanged(set, count, copy.data());
    };
  });
}

bool SnapshotSet::NotifyKind(int32_t a, int32_t b) {
  return TellOwnSink(
      *link_, [&] { return [a, b](ISSSetSink& sink, SnapshotSet* set) { sink.OnNotify(set, kNotifiedKind, a, b); }; });
}

}  // namespace velmora
