#include "client/requests/code_table.h"

#include <algorithm>
#include <string_view>

#include "foundation/byte_reader.h"

namespace velmora {
namespace {

constexpr size_t kReplyHeaderSize = 8;
constexpr size_t kNameSize = 4;

struct NamedCode {
  uint16_t index;
  std::string_view name;
};

std::optional<std::vector<NamedCode>> ParseCodeReply(ByteReader in) {
  in.Skip(kReplyHeaderSize);
  std::vector<NamedCode> codes;
  for (const size_t count = in.U16(); in.ok() && codes.size() < count;) {
    const uint16_t index = in.U16();
    codes.push_back({index, in.FixedText(kNameSize)});
  }
  if (!in.ok()) return std::nullopt;
  return codes;
}

}  // namespace

std::optional<std::string> CodeTable::GetCodeTableEntry(uint16_t index) const {
  const std::lock_guard lock(mutex_);
  const auto found = names_.find(index);
  if (found == names_.end()) return std::nullopt;
  return std::string(found->second);
}

bool CodeTable::NeedsAsking(uint16_t index) const {
  const std::lock_guard lock(mutex_);
  return !names_.contains(index) || doubted_.contains(index);
}

void CodeTable::MarkRequested(uint16_t index) {
  const std::lock_guard lock(mutex_);
  names_[index].clear();
  doubted_.erase(index);
}

std::vector<uint16_t> CodeTable::MarkNewCodes(std::span<const uint16_t> indexes) {
  const std::lock_guard lock(mutex_);
  std::vector<uint16_t> new_codes;
  for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
    if (names_.try_emplace(*index).second || doubted_.erase(*index) != 0) new_codes.push_back(*index);
  }
  std::ranges::reverse(new_codes);
  return new_codes;
}

bool CodeTable::OnCodeTableUpdate(std::span<const uint8_t> message) {
  const auto codes = ParseCodeReply(ByteReader(message));
  if (!codes) return false;

  // The table reaches as far as the highest code asked for.
  const std::lock_guard lock(mutex_);
  for (const auto& [index, name] : *codes) {
    if (!names_.empty() && index <= names_.rbegin()->first) names_[index] = name;
  }
  return true;
}

void CodeTable::ForgetUnanswered() {
  const std::lock_guard lock(mutex_);
  std::erase_if(names_, [this](const auto& entry) {
    if (!entry.second.empty()) return false;
    doubted_.erase(entry.first);
    return true;
  });
}

void CodeTable::DoubtAll() {
  const std::lock_guard lock(mutex_);
  for (const auto& entry : names_) doubted_.insert(entry.first);
}

void CodeTable::Clear() {
  const std::lock_guard lock(mutex_);
  names_.clear();
  doubted_.clear();
}

}  // namespace velmora
