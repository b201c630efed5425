/*
 * Puts a test's rule in front of the real file system and makes the chosen operations fail before
 * they reach it. Open() wraps each real file in one that asks the rule again at every read and
 * write, so a rule set later also governs files that are already open. A failed write leaves a
 * note for the calling thread, which TakeWriteFailure() hands out in place of the real system's.
 */
#include "support/faulty_files.h"

#include <tuple>
#include <utility>

#include "platform/path.h"

namespace velmora {
namespace {

class FaultyFile final : public OpenFile {
 public:
  FaultyFile(FaultyFiles& files, std::string path, std::unique_ptr<OpenFile> real)
      : files_(files), path_(std::move(path)), real_(std::move(real)) {}

  std::optional<size_t> ReadAt(uint64_t offset, std::span<uint8_t> bytes) override {
    return files_.Fails(FaultyFiles::Operation::kRead, path_) ? std::nullopt : real_->ReadAt(offset, bytes);
  }
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes) override {
    return MayWrite() && real_->WriteAt(offset, bytes);
  }
  std::optional<uint64_t> Size() override { return real_->Size(); }
  bool Resize(uint64_t size) override { return MayWrite() && real_->Resize(size); }
  bool Flush() override { return MayWrite() && real_->Flush(); }

 private:
  bool MayWrite() { return !files_.FailsWriting(FaultyFiles::Operation::kWrite, path_); }

  FaultyFiles& files_;
  const std::string path_;
  const std::unique_ptr<OpenFile> real_;
};

// Per thread, so that a failure on one thread is not reported to another that asks for its own.
thread_local std::optional<WriteFailure> noted_failure;

}  // namespace

void FaultyFiles::FailWhen(Rule rule) {
  const std::lock_guard lock(mutex_);
  rule_ = std::move(rule);
}

void FaultyFiles::Fail(Operation operation) {
  FailWhen([operation](Operation tried, const std::string&) { return tried == operation; });
}

void FaultyFiles::GiveReason(std::string reason) {
  const std::lock_guard lock(mutex_);
  reason_ = std::move(reason);
}

// The rule runs with the mutex held, so it must not call back into this object. An empty rule lets
// everything pass.
bool FaultyFiles::Fails(Operation operation, const std::string& path) {
  const std::lock_guard lock(mutex_);
  return rule_ && rule_(operation, path);
}

bool FaultyFiles::FailsWriting(Operation operation, const std::string& path) {
  if (!Fails(operation, path)) {
    noted_failure.reset();  // The system's own note, if any, is then of this operation.
    return false;
  }
  const std::lock_guard lock(mutex_);
  std::string_view name = path;
  if (name.ends_with(kPathSeparator)) name.remove_suffix(1);  // A folder.
  // Only writing operations get here; a failed read or removal returns false or nothing and leaves
  // the earlier note as it was.
  noted_failure = WriteFailure{std::string(FileNameOf(name)), reason_};
  return true;
}

std::optional<WriteFailure> FaultyFiles::TakeWriteFailure() {
  if (!noted_failure) return real_.TakeWriteFailure();
  // The real system's note is older than ours; it is taken and dropped here so that it does not
  // turn up at the next call.
  std::ignore = real_.TakeWriteFailure();
  return std::exchange(noted_failure, std::nullopt);
}

std::unique_ptr<OpenFile> FaultyFiles::Open(const std::string& path, OpenMode mode) {
  // For writing, kOpen is asked first and kCreate only if that passes. Asking both regardless
  // would let a passing kCreate erase the note of a failed kOpen.
  const bool fails = mode == OpenMode::kRead
                         ? Fails(Operation::kOpen, path)
                         : FailsWriting(Operation::kOpen, path) || FailsWriting(Operation::kCreate, path);
  auto real = fails ? nullptr : real_.Open(path, mode);
  if (!real) return nullptr;
  return std::make_unique<FaultyFile>(*this, path, std::move(real));
}

}  // namespace velmora
