#include "client/reference/ref_file_sync.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "connection/file_result.h"
#include "foundation/text.h"
#include "foundation/tokenizer.h"
#include "platform/file.h"
#include "platform/path.h"

namespace velmora {
namespace {

static_assert(FileStatus::kComplete == kFileComplete && FileStatus::kWriteFailed == kFileWriteFailed &&
              FileStatus::kSenderFailed == kFileSenderFailed && FileStatus::kOpenFailed == kFileRefused &&
              FileStatus::kCreateFailed == kFileCreateFailed);

struct ReferenceFile {
  std::string_view name;
  bool with_size;
  bool awaited;
  void (*reload)(ReferenceTables& tables, const std::string& folder);
};

// In the order of the requests.
constexpr ReferenceFile kReferenceFiles[] = {
    {.name = IndustryCodes::kFileName,
     .with_size = true,
     .awaited = false,
     .reload = [](ReferenceTables& tables, const std::string& folder) { tables.industries.LoadIndCodes(folder); }},
    {.name = MktHoursTable::kFileName,
     .with_size = false,
     .awaited = true,
     .reload = [](ReferenceTables& tables, const std::string& folder) { tables.market_hours.Load(folder); }},
    {.name = CorpActs::kFileName,
     .with_size = true,
     .awaited = true,
     .reload = [](ReferenceTables& tables, const std::string& folder) { tables.corporate_actions.Load(folder); }},
    {.name = CompositeSymbols::kFileName,
     .with_size = true,
     .awaited = true,
     .reload = [](ReferenceTables& tables, const std::string& folder) { tables.composites.ReadCompSyms(folder); }},
};

// The host knows these rows by their places.
constexpr std::string_view kFirstStatusRows[] = {CorpActs::kFileName, MktHoursTable::kFileName,
                                                 IndustryCodes::kFileName, CompositeSymbols::kFileName};

// For the words that the host reads without a lock.
template <typename Word>
void Publish(Word& word, Word value) {
  std::atomic_ref<Word>(word).store(value, std::memory_order_release);
}

void MarkTaken(FileTable* table) {
  if (table) Publish(table->status, 1u);
}

FileStatus RequestedRow(std::string_view name) {
  FileStatus row{.size = sizeof(FileStatus), .status = FileStatus::kRequested, .reserved = {}, .name = {}};
  CopyText(row.name, sizeof row.name, name);
  return row;
}

}  // namespace

RefFileSync::RefFileSync(std::string host_folder, ReferenceTables& tables, Session& session)
    : host_folder_(std::move(host_folder)), tables_(tables), session_(session) {}

void RefFileSync::SetFileTable(FileTable* table) {
  const std::lock_guard lock(mutex_);
  file_table_ = table;
  MarkTaken(file_table_);
}

size_t RefFileSync::CountTableFiles() const { return ReadFileTable().size(); }

const FileStatus* RefFileSync::GetStatusTable() {
  const std::lock_guard lock(mutex_);
  if (status_table_.empty()) return nullptr;
  host_has_status_table_ = true;
  return status_table_.data();
}

void RefFileSync::SyncRefFiles() {
  table_files_ = ReadFileTable();
  awaited_reference_files_.clear();
  awaited_table_files_.clear();
  BuildFileStatusTable();
  RequestTableFiles();
  RequestReferenceFiles();
}

void RefFileSync::OnFileReceived(std::string_view name, int32_t result) {
  if (result == kFileCreateFailed || result == kFileWriteFailed) session_.OnUnstored(name);
  if (result != kFileComplete) return SetStatus(name, result);

  const auto file = std::ranges::find(kReferenceFiles, name, &ReferenceFile::name);
  if (file != std::end(kReferenceFiles)) file->reload(tables_, host_folder_);

  // A file that has arrived counts even when it cannot be copied: the host's subfolder must not hold up the session.
  SetStatus(name, CopyTableFile(name) ? kFileComplete : kFileWriteFailed);
  CountArrival(name);
}

std::vector<RefFileSync::TableFile> RefFileSync::ReadFileTable() const {
  const std::lock_guard lock(mutex_);
  std::vector<TableFile> files;
  for (const FileTableEntry* entry = file_table_ ? file_table_->entries : nullptr; entry && entry->in_use; ++entry) {
    const std::string name(TextOrEmpty(entry->name));
    if (!name.empty()) files.push_back({name, LocalPath(TextOrEmpty(entry->subfolder), name), entry->send_size != 0});
  }
  return files;
}

void RefFileSync::BuildFileStatusTable() {
  EVector<FileStatus> table;
  for (const std::string_view name : kFirstStatusRows) table.push_back(RequestedRow(name));
  for (const TableFile& file : table_files_) table.push_back(RequestedRow(file.name));
  table.emplace_back();

  const std::lock_guard lock(mutex_);
  if (host_has_status_table_) earlier_status_tables_.push_back(std::move(status_table_));
  status_table_ = std::move(table);
  host_has_status_table_ = false;
}

void RefFileSync::RequestTableFiles() {
  for (const TableFile& file : table_files_) {
    awaited_table_files_.push_back(file.name);
    session_.RequestFile(file.name, file.local_path, file.with_size);
  }
  const std::lock_guard lock(mutex_);
  MarkTaken(file_table_);
}

void RefFileSync::RequestReferenceFiles() {
  for (const ReferenceFile& file : kReferenceFiles) {
    if (file.awaited) awaited_reference_files_.push_back(file.name);
    session_.RequestFile(std::string(file.name), JoinPath(host_folder_, file.name), file.with_size);
  }
}

void RefFileSync::SetStatus(std::string_view name, int32_t status) {
  const std::string_view name_in_row = name.substr(0, sizeof(FileStatus::name) - 1);
  const std::lock_guard lock(mutex_);
  for (FileStatus& row : status_table_) {
    if (row.size != 0 && EqualsIgnoreCase(row.name, name_in_row)) Publish(row.status, status);
  }
}

bool RefFileSync::CopyTableFile(std::string_view name) const {
  bool copied = true;
  for (const TableFile& file : table_files_) {
    if (!EqualsIgnoreCase(file.name, name) || file.local_path == LocalPath("", file.name)) continue;
    if (CopyWholeFile(LocalPath("", name), file.local_path)) continue;
    session_.OnUnstored(FileNameOf(file.local_path));
    copied = false;
  }
  return copied;
}

void RefFileSync::CountArrival(std::string_view name) {
  const size_t arrived =
      std::erase(awaited_reference_files_, name) +
      std::erase_if(awaited_table_files_, [&](const std::string& each) { return EqualsIgnoreCase(each, name); });
  if (arrived > 0 && awaited_reference_files_.empty() && awaited_table_files_.empty()) session_.OnReady();
}

// Doubled separators are dropped below the host folder only, which may itself begin with two.
std::string RefFileSync::LocalPath(std::string_view subfolder, std::string_view name) const {
  const std::string below = ToNativePath(std::string(subfolder) + '\\' + std::string(name));
  std::string path = host_folder_;
  for (Tokenizer steps(below, kPathSeparators); !steps.AtEnd();) {
    if (const auto step = steps.NextToken(); step && step != ".") path = JoinPath(path, *step);
  }
  return path;
}

}  // namespace velmora
