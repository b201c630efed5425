#include "client/machine_settings.h"

#include "foundation/find_param.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/registry.h"

namespace velmora {
namespace {

constexpr char kRegistryKey[] = "Software\\Ostrivane\\VelmoraClient";
constexpr char kFileName[] = "VelmoraClient2.ini";
constexpr char kPriceConversionKey[] = "Convert4DigitFractionalPricesTo2";
constexpr char kTickPeriodKey[] = "SetTimer";

constexpr int32_t kShortestTickPeriod = 1'000;
constexpr int32_t kLongestTickPeriod = 10'000;

void ReadPriceConversionKey(MachineSettings& settings) {
  settings.price_conversion = ReadUserRegistryNumber(kRegistryKey, kPriceConversionKey).value_or(0);
}

void ReadIni2Line(std::string_view line, MachineSettings& settings) {
  if (const auto value = FindParamPrefix(line, kPriceConversionKey)) {
    if (value->starts_with('1') || StartsWithIgnoreCase(*value, "true")) settings.price_conversion = 1;
    if (value->starts_with('0') || StartsWithIgnoreCase(*value, "false")) settings.price_conversion = 0;
  }
  if (const auto value = FindParamPrefix(line, kTickPeriodKey)) {
    const int32_t period = ParseInt(*value);
    if (period >= kShortestTickPeriod && period <= kLongestTickPeriod) settings.tick_period = period;
  }
}

void ReadIni2(const std::string& host_folder, MachineSettings& settings) {
  const std::string text = ReadFileText(JoinPath(host_folder, kFileName)).value_or("");
  for (const std::string_view line : SplitLines(text)) ReadIni2Line(line, settings);
}

}  // namespace

MachineSettings ReadMachineSettings(const std::string& host_folder) {
  MachineSettings settings;
  ReadPriceConversionKey(settings);
  ReadIni2(host_folder, settings);
  return settings;
}

}  // namespace velmora
