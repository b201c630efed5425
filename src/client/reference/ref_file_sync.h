#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/reference/reference_tables.h"
#include "foundation/memory.h"
#include "velmora/file_table.h"

namespace velmora {

// Keeps the reference files, and the files of the host's own table, in step with the server: requests them after a
// logon, reloads each as it arrives, and says when the last awaited one is there.
//
// SyncRefFiles() and OnFileReceived() belong to the dispatch thread; any thread may call the rest. The lock is a leaf.
class RefFileSync {
 public:
  // The session as the synchronisation needs it. Called on the dispatch thread, without the lock.
  class Session {
   public:
    // Asks the server for `name`, describing the copy at `local_path`. The file arrives in the host folder.
    virtual void RequestFile(const std::string& name, const std::string& local_path, bool with_size) = 0;

    // The last awaited file has arrived. At most once for each SyncRefFiles().
    virtual void OnReady() = 0;

    // A file could not be stored, for the reason that the file system has just noted.
    virtual void OnUnstored(std::string_view name) = 0;

   protected:
    ~Session() = default;
  };

  // `tables` and `session` must outlive this object.
  RefFileSync(std::string host_folder, ReferenceTables& tables, Session& session);

  // Takes the host's table, or null, for the synchronisations to come. The previous one is not touched again.
  void SetFileTable(FileTable* table);

  // The number of files in the host's table.
  size_t CountTableFiles() const;

  // The current status table, for the host; null before the first synchronisation. Valid as long as this object.
  const FileStatus* GetStatusTable();

  // Starts over after an accepted logon.
  void SyncRefFiles();

  // Hears the result of each chunk: its number, or one of the FileStatus codes.
  void OnFileReceived(std::string_view name, int32_t result);

 private:
  struct TableFile {
    std::string name;
    std::string local_path;  // In its subfolder.
    bool with_size;
  };

  std::vector<TableFile> ReadFileTable() const;
  void BuildFileStatusTable();
  void RequestTableFiles();
  void RequestReferenceFiles();
  void SetStatus(std::string_view name, int32_t status);
  bool CopyTableFile(std::string_view name) const;  // False only when a copy failed.
  void CountArrival(std::string_view name);
  std::string LocalPath(std::string_view subfolder, std::string_view name) const;

  const std::string host_folder_;
  ReferenceTables& tables_;
  Session& session_;

  // The synchronisation under way; only the dispatch thread touches these.
  std::vector<TableFile> table_files_;
  std::vector<std::string_view> awaited_reference_files_;
  std::vector<std::string> awaited_table_files_;

  mutable std::mutex mutex_;
  FileTable* file_table_ = nullptr;
  EVector<FileStatus> status_table_;
  bool host_has_status_table_ = false;
  EVector<EVector<FileStatus>> earlier_status_tables_;  // Those that the host may still be reading.
};

}  // namespace velmora
