#include "client/permissions.h"

#include <algorithm>
#include <optional>

#include "foundation/byte_reader.h"
#include "foundation/settings.h"

namespace velmora {
namespace {

constexpr uint8_t kEndOfDaySlot = 10;
constexpr uint8_t kFirstOptionSlot = 59;   // Word 3, bits 8-9.
constexpr uint8_t kSecondOptionSlot = 57;  // Word 3, bits 12-13.
constexpr uint8_t kHighestLevel = 3;

constexpr int32_t kFieldNumberCount = 256;

std::optional<PermissionWords> ParsePermissionReply(ByteReader in) {
  in.Skip(1);
  const size_t count = in.U8();
  in.Skip(2);
  ByteReader sent(in.Bytes(count * sizeof(uint32_t)));
  if (!in.ok()) return std::nullopt;

  PermissionWords words{};
  for (size_t i = 0; i < std::min(count, words.size()); ++i) words[i] = sent.U32();
  return words;
}

bool IsEndOfDayAccount(const PermissionWords& words) {
  return PermissionLevel(words.data(), Permissions::kServiceLevelSlot) == 0 &&
         PermissionLevel(words.data(), kEndOfDaySlot) != 0;
}

bool IsInRestrictedFieldMap(int32_t number) {
  constexpr std::array kSingleFields = {10, 118, 119, 120, 124, 125, 126, 150};
  return number <= 4 || (number >= 64 && number <= 100) || std::ranges::count(kSingleFields, number) != 0;
}

}  // namespace

bool Permissions::OnPermissions(std::span<const uint8_t> message) {
  const auto words = ParsePermissionReply(ByteReader(message));
  if (!words) return false;

  const std::lock_guard lock(mutex_);
  words_ = *words;
  host_copy_ = *words;
  const bool end_of_day = IsEndOfDayAccount(words_);
  mode_changes_allowed_ = !end_of_day;
  intraday_allowed_.FollowAccount(end_of_day);
  snapshot_streaming_.FollowAccount(end_of_day);
  return true;
}

uint8_t Permissions::Level(uint8_t slot) const {
  const std::lock_guard lock(mutex_);
  return PermissionLevel(words_.data(), slot);
}

uint8_t Permissions::CheckPermission(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  const uint8_t service_level = PermissionLevel(words_.data(), kServiceLevelSlot);
  if (name == settings::kEntitlementNever) return 0;
  if (name == settings::kEntitlementFullService) return service_level == kHighestLevel;
  if (name == settings::kEntitlementServiceLevel) return service_level;
  if (name == settings::kEntitlementEndOfDay) return IsEndOfDayAccount(words_);
  if (name == settings::kEntitlementFirstOption) return PermissionLevel(words_.data(), kFirstOptionSlot);
  if (name == settings::kEntitlementSecondOption) return PermissionLevel(words_.data(), kSecondOptionSlot);
  return 0;
}

void Permissions::SetIntradayAllowed(bool allowed) {
  const std::lock_guard lock(mutex_);
  if (!mode_changes_allowed_) return;
  InitFieldMap(allowed);
  intraday_allowed_.Set(allowed);
}

void Permissions::SetSnapshotStreaming(bool streaming) {
  const std::lock_guard lock(mutex_);
  if (mode_changes_allowed_) snapshot_streaming_.Set(streaming);
}

uint16_t Permissions::MapField(int32_t number) const {
  if (number < 0 || number >= kFieldNumberCount) return kUnavailableField;
  return full_field_map_ || IsInRestrictedFieldMap(number) ? static_cast<uint16_t>(number) : kUnavailableField;
}

}  // namespace velmora
