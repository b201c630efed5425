#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/file_messages.h"
#include "platform/file.h"

namespace velmora {

inline constexpr std::string_view kTemporarySuffix = ".ETEMP";

// Removes what interrupted transfers have left in `folder`. Such a file bears no owner in its name, and another copy of
// the host may be receiving into the same folder, so only one that nobody has written for an hour goes: a transfer
// writes as its chunks come, one after the other.
void RemoveAbandonedTransfers(const std::string& folder);

// One file that was asked for. It grows under a temporary name, and replaces the target in one step when it is
// complete; after any failure the target is as it was. The results are those of "file_result.h".
class IncomingFile {
 public:
  explicit IncomingFile(std::string target) : target_(std::move(target)) {}

  // The copy that the server was told about, if any: an end without chunks means that it is current.
  void SetOfferedCopy(std::optional<std::string> path) { offered_copy_ = std::move(path); }

  int32_t Receive(const FileMessage& message);

  // Removes what an unfinished transfer has left.
  void Abandon();
  // The same, but leaves a temporary file that this transfer did not write: another copy of the host, running from
  // the same folder, may be writing it.
  void AbandonOwn();

 private:
  std::string TemporaryPath() const { return target_ + std::string(kTemporarySuffix); }
  void Begin();
  int32_t Append(const FileMessage& chunk);
  int32_t InstallChunks();
  int32_t InstallCopy(const std::string& path);
  int32_t InstallTemporary();

  std::string target_;
  std::optional<std::string> offered_copy_;
  File temporary_;
  bool wrote_temporary_ = false;
  std::optional<int32_t> failure_;
};

// Stores the files that were asked for, and no others, in one folder. Any thread may call.
class FileReceiver {
 public:
  explicit FileReceiver(std::string folder) : folder_(std::move(folder)) {}

  // Admits the name from now on, and returns the message that asks for it.
  std::vector<uint8_t> Request(std::string_view name, const std::string& local_path, bool with_size);

  int32_t ReceiveFileChunk(const FileMessage& message);

  // Admits nothing any more.
  void ForgetRequests();

 private:
  const std::string folder_;

  std::mutex mutex_;
  std::map<std::string, IncomingFile> requested_;  // By the plain name in lower case.
};

}  // namespace velmora
