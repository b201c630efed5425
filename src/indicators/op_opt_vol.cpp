/*
 * Sums the volumes of listed puts and calls into two outputs. Start opens one input per listed
 * option and picks the first as the axis; UpdateRange and Recalc only request records and note
 * what changed, and CheckIdle later runs the pass that does the summing.
 */
#include "indicators/op_opt_vol.h"

#include <algorithm>
#include <utility>

#include "client/client_core.h"
#include "indicators/option_list.h"
#include "operators/framework/op_manager.h"
#include "platform/dialogs.h"

namespace velmora {
namespace {

constexpr int32_t kCallsMargin = 100;

}  // namespace

Definition OpOptVol::Define(Arguments& arguments) {
  template_text_ = arguments.input();
  file_name_ = arguments.Text();
  return {.field_titles = {"PutVol", "CallVol"},
          .outputs = {{&puts_.volume, "VolDailyPuts"}, {&calls_.volume, "VolDailyCalls"}},
          .price_type = kPriceTypeInteger};
}

std::string OpOptVol::Title(std::string_view input) const {
  return Format("OptVol (%s,%s)", input, std::string_view(file_name_));
}

OptionalText OpOptVol::GetExpr(ExprForm /*form*/) const {
  return Format("OptVol(%s,%s)", std::string_view(template_text_), std::string_view(file_name_));
}

bool OpOptVol::Start() {
  const OptionList list = LoadSymbolList(file_name_, client().data_folder().ScratchPath(tag()));
  if (list.cut_short) {
    const std::string text = Format("An error occurred while reading %s.", std::string_view(file_name_));
    // The text is captured by value because the box is shown only after the lock is left, when
    // this call's locals may be gone.
    manager().lock().AfterLeaving([text] { ShowMessageBox("", text, DialogStyle::kWarning); });
  }
  // Copied once from the template's request; only the expression differs from option to option.
  OpRequest option_request = input_request();
  for (const ListedOption& option : list.options) {
    option_request.expression_id = GlobalDictionary().FindOrAdd(option.symbol);
    OpInput* const series = OpenInput(option_request);
    // An option that cannot be opened is left out, and Start fails only if none opens, so axis_ is
    // set wherever CheckIdle reads it.
    if (series) (option.is_put ? puts_ : calls_).inputs.push_back(series);
    if (!axis_) axis_ = series;
  }
  return axis_ && AddOutputs();
}

RangeResult OpOptVol::UpdateRange(RecordRange range) {
  for (OpInput* call : calls_.inputs) call->RequestRange({range.first - kCallsMargin, range.last + kCallsMargin});
  for (OpInput* put : puts_.inputs) put->RequestRange(range);
  range_requested_ = true;
  return RangeResult::kStarted;
}

void OpOptVol::Recalc(OpInput& option, RecordRange changed) {
  if (changed.empty()) return;
  changed_.Include(changed);
  option.RequestRange(changed);
}

void OpOptVol::CheckIdle(uint32_t /*now*/) {
  if (axis_->window().empty()) return;
  const RecordRange changed = std::exchange(changed_, {});
  // The flag is cleared on each tick that gets this far. The pass is limited to the changes only
  // if a range was requested and something changed; otherwise it covers the axis's whole window.
  const RecordRange range = std::exchange(range_requested_, false) && !changed.empty() ? changed : axis_->window();
  // A range of 10 to 50 with records loaded up to 60 gives a pass over 9 to 60.
  RunPass({range.first - 1, loaded().empty() ? range.last : std::max(range.last, loaded().last)});
}

void OpOptVol::Compute(Pass& pass) {
  SumVolumes(pass, puts_);
  SumVolumes(pass, calls_);
}

void OpOptVol::SumVolumes(Pass& pass, Options& options) {
  std::vector<FieldReader> volumes;
  for (const OpInput* option : options.inputs) volumes.push_back(option->Reader(option->GetFieldIx("Volume")));
  for (const RecordIndex i : pass.range()) {
    double sum = 0;
    // A missing volume counts as zero, so a record without any still stores 0.
    for (const FieldReader& volume : volumes) sum += volume.At(i).value_or(0);
    pass.Store(options.volume, i, sum);
  }
}

}  // namespace velmora
