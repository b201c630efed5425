#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>

namespace velmora {

using PermissionWords = std::array<uint32_t, 16>;

// A slot is a 2-bit field of the permission words, counted from the top bits of word 0. Its value is the level.
constexpr uint8_t PermissionLevel(const uint32_t* words, uint8_t slot) {
  return static_cast<uint8_t>(words[slot / 16] >> (30 - 2 * (slot % 16)) & 3);
}

constexpr bool IsDelayedLevel(uint8_t level) { return level < 2; }

// What the account may see: the permission words of the last logon, and the switches that follow from them.
// Any thread.
class Permissions {
 public:
  // Slots that describe the account rather than an exchange.
  static constexpr uint8_t kServiceLevelSlot = 62;  // Word 3, bits 2-3.
  static constexpr uint8_t kAddOnSlot = 60;         // Word 3, bits 6-7.

  static constexpr uint16_t kUnavailableField = 0xFFFF;

  // Takes in the whole permission reply. False, and nothing changes, when it is malformed.
  bool OnPermissions(std::span<const uint8_t> message);

  // Every level is 0 until the first reply.
  uint8_t Level(uint8_t slot) const;

  // The level of a named entitlement; 0 for a name that is none.
  uint8_t CheckPermission(std::string_view name) const;

  // A copy of the words for the host to read. It stays where it is, and every reply replaces its content.
  const uint32_t* host_copy() const { return host_copy_.data(); }

  // Off: only daily and longer bars are served.
  bool IntradayAllowed() const { return intraday_allowed_.on(); }
  // Off: a snapshot gets no real-time updates.
  bool SnapshotStreaming() const { return snapshot_streaming_.on(); }

  // Both are ignored before the first reply and for an end-of-day account. Intraday access also selects the field map.
  // A reply for an end-of-day account turns both off; a later reply for another account turns on again the ones that
  // it turned off, but never one that the host has set since.
  void SetIntradayAllowed(bool allowed);
  void SetSnapshotStreaming(bool streaming);

  // The snapshot field that a field number stands for, or kUnavailableField.
  uint16_t MapField(int32_t number) const;

 private:
  // The full map lets every field through; the restricted one only those that make sense at the end of a day.
  void InitFieldMap(bool full) { full_field_map_ = full; }

  // Changed under the lock.
  class AccessSwitch {
   public:
    bool on() const { return on_; }
    void Set(bool on) {
      on_ = on;
      off_for_account_ = false;
    }
    void FollowAccount(bool end_of_day) {
      if (end_of_day) {
        off_for_account_ = off_for_account_ || on_;
        on_ = false;
      } else if (std::exchange(off_for_account_, false)) {
        on_ = true;
      }
    }

   private:
    std::atomic<bool> on_{true};
    bool off_for_account_ = false;  // By a reply, not by the host.
  };

  mutable std::mutex mutex_;  // Innermost. Held for every change; the atomics are read without it.
  PermissionWords words_{};
  PermissionWords host_copy_{};
  bool mode_changes_allowed_ = false;
  AccessSwitch intraday_allowed_;
  AccessSwitch snapshot_streaming_;
  std::atomic<bool> full_field_map_{true};
};

}  // namespace velmora
