#include "operators/framework/operator_symbol.h"

#include "client/client_core.h"
#include "foundation/text.h"

namespace velmora {

SymbolRegistry& OperatorSymbol::symbols() const { return owner_.client().symbols(); }

bool OperatorSymbol::Resolve() {
  const ResolvedSymbol symbol = symbols().ResolveSymbol(text());
  OnResolved(symbol.index, symbol.delayed);
  return index_ != 0;
}

void OperatorSymbol::ResolveLater() { Adopt(symbols().ResolveSymbol(text(), owner_.tag())); }

void OperatorSymbol::ResolveAgain() { Adopt(symbols().ResolveWithoutWaiting(text(), owner_.tag())); }

void OperatorSymbol::Adopt(const ResolvedSymbol& symbol) {
  OnResolved(symbol.index, symbol.delayed);
  // While logged off nothing is asked, but nothing has been refused either.
  if (index_ == 0 && (symbol.pending || !owner_.client().IsLoggedOn())) status_ = SymbolStatus::kPending;
}

void OperatorSymbol::OnResolved(uint32_t index, bool delayed) {
  index_ = index;
  delayed_ = delayed;
  status_ = index != 0 ? SymbolStatus::kResolved : SymbolStatus::kUnknown;
}

uint8_t OperatorSymbol::MinutesDelayed() const {
  return delayed_ && index_ != 0 ? symbols().GetSymbolDelay(index_) : 0;
}

void OperatorSymbol::FillSchedule(BarInterval& interval) const {
  if (interval.schedule == 0) interval.schedule = symbols().GetMktHoursIndex(index_);
}

OptionalText OperatorSymbol::Name() const {
  if (index_ != 0) return symbols().GetSymbolName(index_);
  return std::string(text()) + (status_ == SymbolStatus::kUnknown ? " (Not Found!)" : " (Looking up..)");
}

OptionalText OperatorSymbol::Title(std::string_view delay_format) const {
  OptionalText title = Name();
  if (const uint8_t minutes = MinutesDelayed(); title && minutes != 0) *title += Format(delay_format, minutes);
  return title;
}

OptionalText OperatorSymbol::Expr(ExprForm form) const {
  if (index_ == 0) return std::string(text());
  return symbols().FormatSymbol(index_, form.with_equals, form.permission_words);
}

}  // namespace velmora
