#include "support/operator_test.h"

#include <stdexcept>
#include <string>

#include "foundation/byte_writer.h"
#include "library/operator_table.h"

namespace velmora {
namespace {

constexpr uint8_t kRealTimeSlot = 0;
constexpr uint8_t kDelayedSlot = 1;
constexpr uint32_t kFirstPermissionWord = 0xD000'0000;  // Level 3 for the first slot and 1 for the second.
constexpr char kExchangeCode = 1;

ByteWriter MessageOf(MessageType type) {
  ByteWriter message;
  message.U8(static_cast<uint8_t>(type));
  return message;
}

}  // namespace

OperatorTest::OperatorTest(const ClientSwitches& switches) {
  const auto make_manager = [this](ClientCore& client) {
    return std::make_unique<OpManager>(client, [this](const OpContext& context) { return Make(context); });
  };
  client_ = std::make_unique<ClientCore>(host_folder.path(), make_manager, switches);
  if (!client_->Start()) throw std::runtime_error("the client did not start");
  client_->permissions().OnPermissions(
      MessageOf(MessageType::kPermissions).U8(1).U16(0).U32(kFirstPermissionWord).bytes());
  SetServerTime(ETime::FromCalendar(2003, 6, 18, 12));
}

uint32_t OperatorTest::DefineSymbol(std::string_view text, uint8_t delay_minutes) {
  ByteWriter reply = MessageOf(MessageType::kSymbolIds);
  reply.TerminatedText(text).U8(kExchangeCode).TerminatedText(text).U32(++last_server_id_).U8(delay_minutes);
  reply.TerminatedText(std::string(text) + " Inc.").U8(delay_minutes == 0 ? kRealTimeSlot : kDelayedSlot);
  return client_->symbols().OnSymbolIds(reply.bytes(), manager()).value().index;
}

void OperatorTest::SetServerTime(ETime time) {
  const auto [year, month, day] = time.GetDate();
  const auto [hours, minutes, seconds] = time.GetTime();
  ByteWriter message = MessageOf(MessageType::kServerTime);
  for (const int32_t field : {year, month, static_cast<int32_t>(time.weekday()), day, hours, minutes, seconds, 0}) {
    message.U16(static_cast<uint16_t>(field));
  }
  client_->server_clock().NoteEchoSent(Clock::Now());
  client_->server_clock().OnServerTime(message.bytes());
}

std::unique_ptr<TRecordSet> OperatorTest::Open(std::string_view request, AutoUpdate mode) {
  return manager().CreateTRecordSet(request, mode);
}

void OperatorTest::TickAfter(Millis span) {
  clock.Advance(span);
  manager().Tick(/*drop_released_at_once=*/false);
}

std::unique_ptr<OpBase> OperatorTest::Make(const OpContext& context) {
  const auto own = classes_.find(context.request.type);
  std::unique_ptr<OpBase> op = own != classes_.end() ? own->second(context) : CreateOperator(context);
  if (op) made_.push_back({op->type(), op->tag(), op.get()});
  return op;
}

OpBase& OperatorTest::NewestLive(OpType type) {
  const std::lock_guard guard(manager().lock());
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    if (made->type == type && manager().IsLive(made->tag)) return *made->op;
  }
  throw std::runtime_error("no live operator of that type");
}

}  // namespace velmora
