#include "connection/file_receiver.h"

#include <utility>

#include "connection/file_names.h"
#include "connection/file_result.h"
#include "connection/file_times.h"
#include "foundation/text.h"
#include "platform/clock.h"
#include "platform/path.h"

namespace velmora {
namespace {

constexpr UnixTime kAbandonedAfter = 3'600;

}  // namespace

void RemoveAbandonedTransfers(const std::string& folder) {
  const UnixTime now = Clock::Utc();
  for (const std::string& name : Files().List(folder)) {
    if (!name.ends_with(kTemporarySuffix)) continue;
    const std::string path = JoinPath(folder, name);
    const auto info = Files().Describe(path);
    if (info && !info->is_folder && now - info->modified > kAbandonedAfter) Files().Remove(path);
  }
}

int32_t IncomingFile::Receive(const FileMessage& message) {
  const auto current_copy = std::exchange(offered_copy_, std::nullopt);
  if (message.sequence == 0) Begin();
  if (message.sequence < kEndOfFailedFile) return Append(message);

  int32_t result = failure_.value_or(kFileRefused);
  if (message.sequence == kEndOfFailedFile) {
    if (temporary_ || current_copy) result = kFileSenderFailed;
  } else if (temporary_ && !failure_) {
    result = InstallChunks();
  } else if (current_copy && !failure_) {
    result = InstallCopy(*current_copy);
  }
  if (result == kFileComplete && message.times) SetFileTimes(target_, *message.times);
  Abandon();
  return result;
}

void IncomingFile::Abandon() {
  failure_.reset();
  temporary_.Close();
  wrote_temporary_ = false;
  Files().Remove(TemporaryPath());
}

void IncomingFile::AbandonOwn() {
  if (wrote_temporary_) return Abandon();
  failure_.reset();
  temporary_.Close();
}

void IncomingFile::Begin() {
  Abandon();
  temporary_ = File::Open(TemporaryPath(), OpenMode::kCreate);
  wrote_temporary_ = static_cast<bool>(temporary_);
  if (!temporary_) failure_ = kFileCreateFailed;
}

// Chunks are appended as they come, whatever their numbers.
int32_t IncomingFile::Append(const FileMessage& chunk) {
  if (failure_) return *failure_;
  if (!temporary_) return kFileRefused;
  if (!temporary_.Write(chunk.data)) failure_ = kFileWriteFailed;
  return failure_.value_or(chunk.sequence);
}

int32_t IncomingFile::InstallChunks() {
  const bool flushed = temporary_.Flush();
  temporary_.Close();
  return flushed ? InstallTemporary() : kFileWriteFailed;
}

int32_t IncomingFile::InstallCopy(const std::string& path) {
  if (path == target_) return Files().Exists(target_) ? kFileComplete : kFileRefused;
  wrote_temporary_ = true;
  return CopyWholeFile(path, TemporaryPath()) ? InstallTemporary() : kFileWriteFailed;
}

int32_t IncomingFile::InstallTemporary() {
  return Files().Rename(TemporaryPath(), target_) ? kFileComplete : kFileWriteFailed;
}

std::vector<uint8_t> FileReceiver::Request(std::string_view name, const std::string& local_path, bool with_size) {
  const auto plain_name = PlainFileName(name);
  const auto copy = plain_name && File::Open(local_path, OpenMode::kRead) ? Files().Describe(local_path) : std::nullopt;
  if (plain_name) {
    const std::lock_guard lock(mutex_);
    IncomingFile& file = requested_.try_emplace(ToLower(*plain_name), JoinPath(folder_, *plain_name)).first->second;
    file.SetOfferedCopy(copy ? std::optional(local_path) : std::nullopt);
  }
  if (!copy) return BuildFileRequest(name, std::nullopt, 0);
  return BuildFileRequest(name, TimesOf(*copy), with_size ? static_cast<uint32_t>(copy->size) : 0);
}

int32_t FileReceiver::ReceiveFileChunk(const FileMessage& message) {
  const auto plain_name = PlainFileName(message.name);
  if (!plain_name) return kFileRefused;
  const std::lock_guard lock(mutex_);
  const auto found = requested_.find(ToLower(*plain_name));
  return found != requested_.end() ? found->second.Receive(message) : kFileRefused;
}

void FileReceiver::ForgetRequests() {
  const std::lock_guard lock(mutex_);
  for (auto& [name, file] : requested_) file.AbandonOwn();
  requested_.clear();
}

}  // namespace velmora
