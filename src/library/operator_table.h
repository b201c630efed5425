#pragma once

#include <memory>

#include "operators/framework/op_base.h"

namespace velmora {

// The library's OperatorFactory: constructs the class that serves the request's type; null for a type without one.
std::unique_ptr<OpBase> CreateOperator(const OpContext& context);

}  // namespace velmora
