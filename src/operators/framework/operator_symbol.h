#pragma once

#include <cstdint>
#include <string_view>

#include "client/symbols/symbol_registry.h"
#include "foundation/bar_interval.h"
#include "operators/framework/op_base.h"

namespace velmora {

// The symbol that an operator's expression names, and the texts made from it. A member of that operator:
//
//   bool Init() override { return symbol_.Resolve(); }
//   OptionalText GetTitle() const override { return symbol_.Title(); }
//   OptionalText GetExpr(ExprForm form) const override { return symbol_.Expr(form); }
//   OperatorSymbol symbol_{*this};
class OperatorSymbol {
 public:
  explicit OperatorSymbol(const OpBase& owner) : owner_(owner) {}

  // For Init: waits for the server where need be. False when the symbol stays unknown.
  [[nodiscard]] bool Resolve();
  // For Init: does not wait, except in user mode. While the status is kPending, the owner's OnSymbolResolved will hear
  // the answer and hands it to OnResolved.
  void ResolveLater();
  // The same without ever waiting: for OnLoggedOn, when the operator was opened while logged off.
  void ResolveAgain();
  void OnResolved(uint32_t index, bool delayed);

  // 0 until it is known.
  uint32_t index() const { return index_; }
  SymbolStatus status() const { return status_; }
  // Whether the account gets its data delayed.
  bool delayed() const { return delayed_; }
  void set_delayed(bool delayed) { delayed_ = delayed; }
  // 0 for real-time data.
  uint8_t MinutesDelayed() const;

  // Gives an interval that names no schedule the symbol's own.
  void FillSchedule(BarInterval& interval) const;

  // The symbol's name; while it has none, the expression and " (Looking up..)" or " (Not Found!)".
  OptionalText Name() const;
  // The name and, for delayed data, the minutes of delay in this format.
  OptionalText Title(std::string_view delay_format = " {Delay%d}") const;
  // The formatted symbol; the expression while it is not known.
  OptionalText Expr(ExprForm form) const;

 private:
  SymbolRegistry& symbols() const;
  std::string_view text() const { return owner_.request().expression(); }
  void Adopt(const ResolvedSymbol& symbol);

  const OpBase& owner_;
  uint32_t index_ = 0;
  bool delayed_ = false;
  SymbolStatus status_ = SymbolStatus::kPending;
};

}  // namespace velmora
