#pragma once

#include <functional>
#include <mutex>

#include "platform/file_system.h"

namespace velmora {

// The real file system, except that the operations a test picks fail without effect, for the reason that it gives. It
// must outlive the files that are opened while it is in force.
class FaultyFiles final : public FileSystem {
 public:
  // kWrite is also resizing, flushing and setting the time. kCreate is opening for writing and making a folder; kOpen
  // is opening in any way.
  enum class Operation { kOpen, kCreate, kRead, kWrite, kRename, kRemove };
  using Rule = std::function<bool(Operation operation, const std::string& path)>;

  explicit FaultyFiles(FileSystem& real = System()) : real_(real) {}

  void FailWhen(Rule rule);
  void Fail(Operation operation);
  void Heal() { FailWhen(nullptr); }
  // What the failures that follow give as their reason. The default is "Permission denied".
  void GiveReason(std::string reason);

  bool Fails(Operation operation, const std::string& path);

  std::unique_ptr<OpenFile> Open(const std::string& path, OpenMode mode) override;
  std::optional<FileInfo> Describe(const std::string& path) override { return real_.Describe(path); }
  bool SetModified(const std::string& path, UnixTime time) override {
    return !FailsWriting(Operation::kWrite, path) && real_.SetModified(path, time);
  }
  bool SetCreated(const std::string& path, UnixTime time) override {
    return !FailsWriting(Operation::kWrite, path) && real_.SetCreated(path, time);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return !FailsWriting(Operation::kRename, to) && real_.Rename(from, to);
  }
  bool Remove(const std::string& path) override { return !Fails(Operation::kRemove, path) && real_.Remove(path); }
  bool MakeFolder(const std::string& path) override {
    return !FailsWriting(Operation::kCreate, path) && real_.MakeFolder(path);
  }
  std::vector<std::string> List(const std::string& folder) override { return real_.List(folder); }
  std::optional<WriteFailure> TakeWriteFailure() override;

  // As Fails(), and notes the failure as the system would.
  bool FailsWriting(Operation operation, const std::string& path);

 private:
  FileSystem& real_;
  std::mutex mutex_;
  Rule rule_;
  std::string reason_ = "Permission denied";
  Replaceable<FileSystem>::Scope in_force_{*this};
};

}  // namespace velmora
