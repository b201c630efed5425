#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/memory.h"
#include "operators/framework/op_base.h"

namespace velmora {

// The names of a list's symbols, by row. A name is looked up when it is first read. A member of the list's operator.
class RowNames {
 public:
  explicit RowNames(const OpBase& owner) : owner_(owner) {}

  // Never waits. Until the server has answered, the name is `symbol` itself, and the owner's OnSymbolResolved will hear
  // the answer. The text stays where it is while other rows are read.
  const char* Get(size_t row, const OwnedText& symbol);
  // Takes in that answer. Returns the row whose name it was.
  std::optional<size_t> OnResolved(std::string_view symbol, uint32_t symbol_index);

  void Set(size_t row, std::string_view name);
  void Clear() { names_.clear(); }

 private:
  OptionalText NameOf(uint32_t symbol_index) const;

  const OpBase& owner_;
  EVector<OwnedText> names_;  // Only as long as it has had to be.
};

}  // namespace velmora
