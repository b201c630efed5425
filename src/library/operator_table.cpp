#include "library/operator_table.h"

#include "operators/data/op_session_info.h"
#include "operators/framework/op_manager.h"

namespace velmora {
namespace {

struct OperatorClass {
  OpType type;
  std::unique_ptr<OpBase> (*make)(const OpContext&);
};

// In the order of the types.
constexpr OperatorClass kOperatorClasses[] = {
    {OpType::kSessionInfo, MakeOperator<OpSessionInfo>},
};

}  // namespace

std::unique_ptr<OpBase> CreateOperator(const OpContext& context) {
  for (const OperatorClass& row : kOperatorClasses) {
    if (row.type == context.request.type) return row.make(context);
  }
  return nullptr;
}

}  // namespace velmora
