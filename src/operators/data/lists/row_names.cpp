/*
 * Gives list rows their symbol names: Get caches a name by row, or the symbol's own text while the
 * answer is pending, and OnResolved later finds the row by that text and puts the name there.
 */
#include "operators/data/lists/row_names.h"

#include <algorithm>

#include "client/client_core.h"

namespace velmora {

const char* RowNames::Get(size_t row, const OwnedText& symbol) {
  if (row < names_.size() && names_[row]) return names_[row].c_str();
  const ResolvedSymbol resolved = owner_.client().symbols().ResolveWithoutWaiting(symbol.view(), owner_.tag());
  const OptionalText name = NameOf(resolved.index);
  // Nothing was asked, perhaps for want of a connection: the next read tries again.
  if (!name && !resolved.pending) return symbol.c_str();
  // Caching the symbol as a placeholder also keeps later reads of this row from asking again.
  Set(row, name ? *name : symbol.view());
  return names_[row].c_str();
}

std::optional<size_t> RowNames::OnResolved(std::string_view symbol, uint32_t symbol_index) {
  const auto waiting = std::ranges::find(names_, symbol, &OwnedText::view);
  const OptionalText name = NameOf(symbol_index);
  // Index 0 has no name, so the placeholder then stays.
  if (waiting == names_.end() || !name) return std::nullopt;
  *waiting = OwnedText::Copy(*name);
  return static_cast<size_t>(waiting - names_.begin());
}

void RowNames::Set(size_t row, std::string_view name) {
  if (row >= names_.size()) names_.resize(row + 1);
  names_[row] = OwnedText::Copy(name);
}

OptionalText RowNames::NameOf(uint32_t symbol_index) const {
  return symbol_index != 0 ? owner_.client().symbols().GetSymbolName(symbol_index) : std::nullopt;
}

}  // namespace velmora
