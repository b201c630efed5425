/*
 * Builds a client whose operator manager creates operators through Make(), so that a test can put
 * in its own classes and later find the operators that were made. The fixture's constructor starts
 * the client, then feeds it permissions and a server time as if a server had answered.
 * DefineSymbol() and SetServerTime() do the same for single answers, and TickAfter() takes the
 * place of the periodic timer.
 */
#include "support/operator_test.h"

#include <stdexcept>
#include <string>

#include "library/operator_table.h"
#include "router/client_messages.h"

namespace velmora {
namespace {

constexpr uint8_t kRealTimeSlot = 0;
constexpr uint8_t kDelayedSlot = 1;
// 0xD is 1101 in binary: the top two bits, 11, give 3, and the next two, 01, give 1.
constexpr uint32_t kFirstPermissionWord = 0xD000'0000;  // Level 3 for the first slot and 1 for the second.

}  // namespace

ClientCore::OperatorPortFactory OperatorTools::ManagerFactory() {
  return [this](ClientCore& client) {
    auto made = std::make_unique<OpManager>(client, [this](const OpContext& context) { return Make(context); });
    // The client owns the manager; this pointer is good only while the client lives.
    manager_ = made.get();
    return made;
  };
}

OpManager& OperatorTools::manager() {
  if (!manager_) throw std::runtime_error("the client has not started");
  return *manager_;
}

std::unique_ptr<TRecordSet> OperatorTools::Open(std::string_view request, AutoUpdate mode) {
  return manager().CreateTRecordSet(request, mode);
}

std::unique_ptr<OpBase> OperatorTools::Make(const OpContext& context) {
  // A class named by the test goes before the library's own for the same type.
  const auto own = classes_.find(context.request.type);
  std::unique_ptr<OpBase> op = own != classes_.end() ? own->second(context) : CreateOperator(context);
  // A refused request leaves no entry.
  if (op) made_.push_back({op->type(), op->tag(), op.get()});
  return op;
}

OpBase& OperatorTools::NewestLive(OpType type) {
  const std::lock_guard guard(manager().lock());
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
    // Entries are kept after their operator is gone, so the tag must be found live before the
    // pointer is followed. Going backwards finds the newest first.
    if (made->type == type && manager().IsLive(made->tag)) return *made->op;
  }
  throw std::runtime_error("no live operator of that type");
}

OperatorTest::OperatorTest(const ClientSwitches& switches) {
  client_ = std::make_unique<ClientCore>(host_folder.path(), ManagerFactory(), switches);
  if (!client_->Start()) throw std::runtime_error("the client did not start");
  client_->permissions().OnPermissions(router::PermissionsAnswer({&kFirstPermissionWord, 1}));
  SetServerTime(ETime::FromCalendar(2003, 6, 18, 12));
}

uint32_t OperatorTest::DefineSymbol(std::string_view text, uint8_t delay_minutes) {
  // Server ids count up from 1, so each symbol gets its own. A delay of 0 picks the real-time
  // slot, any other the delayed one.
  const router::Listing listing{.symbol = std::string(text),
                                .server_id = ++last_server_id_,
                                .delay_minutes = delay_minutes,
                                .name = std::string(text) + " Inc.",
                                .permission_slot = delay_minutes == 0 ? kRealTimeSlot : kDelayedSlot};
  return client_->symbols().OnSymbolIds(router::SymbolAnswer(text, listing), manager()).value().index;
}

void OperatorTest::SetServerTime(ETime time) {
  // The answer is preceded by the echo it belongs to, as in a real exchange.
  client_->server_clock().NoteEchoSent(Clock::Now());
  client_->server_clock().OnServerTime(router::ServerTimeAnswer(time));
}

void OperatorTest::TickAfter(Millis span) {
  // The clock moves first, so that the manager's step already sees the later time.
  clock.Advance(span);
  manager().Tick(/*drop_released_at_once=*/false);
}

}  // namespace velmora
