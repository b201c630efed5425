// The host's own files, which the library keeps in step with the server, and the progress of all file transfers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// One file of a FileTable.
struct FileTableEntry {
  uint32_t in_use;  // 0 ends the table.
  uint32_t reserved;
  const char* name;       // The name asked of the server.
  const char* subfolder;  // Below the host program's folder; may be empty. The library does not create it.
  uint32_t send_size;     // Not 0: the server is told the size of the local copy as well as its times.
};

// Handed over with SetParam id 7. After every logon the library fetches these files into the host program's folder
// and copies each into its subfolder; "Ready." waits for them. The table stays the host's, and must stay valid until
// another one, or null, has been handed over.
struct FileTable {
  uint32_t status;  // Set to 1 when the library takes the table, and again whenever it has requested the files.
  const FileTableEntry* entries;
};

// One row of the status table (GetParam id 61): the library's four reference files, then those of the FileTable.
// Every logon makes a new table; one that the host was given stays readable until the library is unloaded.
struct FileStatus {
  static constexpr int32_t kComplete = -1;
  static constexpr int32_t kRequested = -2;
  static constexpr int32_t kWriteFailed = -3;  // Also: the file arrived but could not be copied into its subfolder.
  static constexpr int32_t kSenderFailed = -4;
  static constexpr int32_t kOpenFailed = -5;
  static constexpr int32_t kCreateFailed = -6;

  uint32_t size;   // sizeof(FileStatus); 0 ends the table.
  int32_t status;  // One of the above, or the number of the last chunk stored. Written by the library's thread.
  char reserved[100];
  char name[100];
};

static_assert(sizeof(void*) != 4 || (sizeof(FileTableEntry) == 20 && offsetof(FileTableEntry, name) == 8 &&
                                     offsetof(FileTableEntry, subfolder) == 12 && offsetof(FileTable, entries) == 4));
static_assert(sizeof(FileStatus) == 208 && offsetof(FileStatus, name) == 108);

}  // namespace velmora
