/*
 * Keeps texts in an array indexed by id, with hash chains threaded through the entries to get from
 * a text back to its id. Public methods take the lock and cut texts at the terminator, then leave
 * the work to private helpers that expect both done. Insert and Rename obtain their memory before
 * they touch a chain, so a failure leaves the chains intact. `ids_in_file_` ties changes to
 * saving: additions above it can be appended, while a change below it resets it to 0 and forces a
 * full rewrite.
 */
#include "foundation/string_dictionary.h"

#include <algorithm>
#include <utility>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/static_order.h"
#include "foundation/text.h"
#include "platform/file.h"

namespace velmora {
namespace {

// Stands where the old form has its record count.
constexpr uint32_t kNewFormMark = 0;
constexpr uint8_t kRecordsCarryIds = 1;

[[gnu::init_priority(kSharedTableOrder)]] SharedTable<StringDictionary> global_dictionary;

}  // namespace

StringDictionary& GlobalDictionary() { return global_dictionary.table; }

void StringDictionary::Init(int32_t capacity) {
  const WriteGuard guard(lock_);
  // Aims at about ten ids a chain: the default 1001 gives 101 buckets. No memory is taken until
  // the first insertion.
  first_bucket_count_ = static_cast<size_t>(std::max(capacity, 0) / 10 + 1);
}

uint32_t StringDictionary::Hash(std::string_view text) {
  uint32_t hash = 0;
  // The cast to signed char gives bytes above 127 the same hash whether or not the platform's char
  // is signed. "ab" gives 97 * 33 + 98 = 3299.
  for (const char c : text) hash = hash * 33 + static_cast<uint32_t>(static_cast<signed char>(c));
  return hash;
}

uint32_t StringDictionary::FindOrAdd(std::string_view text, bool add, bool* added, uint32_t wanted_id) {
  const uint32_t id = Find(text);
  if (id == 0 && add && !text.empty()) return AddWithId(text, added, wanted_id);
  if (added) *added = false;
  return id;
}

uint32_t StringDictionary::Find(std::string_view text) const {
  const ReadGuard guard(lock_);
  return Lookup(UpToTerminator(text));
}

uint32_t StringDictionary::AddWithId(std::string_view text, bool* added, uint32_t wanted_id) {
  text = UpToTerminator(text);
  const WriteGuard guard(lock_);
  // Looked up again under the write lock, since another thread may have added the text after
  // FindOrAdd released its read lock.
  const uint32_t known = Lookup(text);
  const uint32_t id = known != 0 || text.empty() ? known : Insert(text, wanted_id);
  if (added) *added = id != known;
  return id;
}

std::string_view StringDictionary::GetText(uint32_t id) const {
  const ReadGuard guard(lock_);
  return TextOf(id);
}

uint32_t StringDictionary::next_id() const {
  const ReadGuard guard(lock_);
  return NextId();
}

void StringDictionary::Remove(uint32_t id) {
  const WriteGuard guard(lock_);
  // The id is noted as free first; if that fails, the entry stays as it was.
  if (!HasText(id) || !free_ids_.Add(id, free_ids_.growth_by_half())) return;
  Unlink(id);
  entries_[id] = {};
  ids_in_file_ = 0;
}

bool StringDictionary::Rename(uint32_t id, std::string_view text) {
  text = UpToTerminator(text);
  const WriteGuard guard(lock_);
  if (!HasText(id) || text.empty()) return false;
  if (const uint32_t owner = Lookup(text)) return owner == id;
  // Copied before Unlink, so that running out of memory leaves the old text in its chain.
  OwnedText copy = OwnedText::Copy(text);
  if (!copy) return false;
  Unlink(id);
  Place(id, std::move(copy));
  return true;
}

void StringDictionary::Clear() {
  const WriteGuard guard(lock_);
  entries_.RemoveAll();
  buckets_.RemoveAll();
  free_ids_.RemoveAll();
  ids_in_file_ = 0;
}

uint32_t StringDictionary::NextId() const { return std::max(static_cast<uint32_t>(entries_.size()), uint32_t{1}); }

bool StringDictionary::HasText(uint32_t id) const { return id < entries_.size() && entries_[id].text; }

std::string_view StringDictionary::TextOf(uint32_t id) const { return HasText(id) ? entries_[id].text.view() : ""; }

uint32_t StringDictionary::Lookup(std::string_view text) const {
  // Without buckets the modulo below would divide by zero.
  if (buckets_.empty()) return 0;
  const uint32_t hash = Hash(text);
  uint32_t id = buckets_[hash % buckets_.size()];
  while (id != 0 && (entries_[id].hash != hash || entries_[id].text.view() != text)) id = entries_[id].next_in_bucket;
  return id;
}

// The text is neither empty nor present.
uint32_t StringDictionary::Insert(std::string_view text, uint32_t wanted_id) {
  const uint32_t id = wanted_id != 0 ? wanted_id : free_ids_.empty() ? NextId() : free_ids_.back();
  // Must be taken before MakeRoomFor, which enlarges `entries_` and with it NextId().
  const bool is_new_id = id >= NextId();
  OwnedText copy = OwnedText::Copy(text);
  if (HasText(id) || !copy || !MakeRoomFor(id)) return 0;

  // A new id cannot be in the free list. Others are sought from the end, where the id freed last
  // is met at once.
  for (size_t i = is_new_id ? 0 : free_ids_.size(); i-- > 0;) {
    if (free_ids_[i] != id) continue;
    free_ids_.RemoveAt(i);
    break;
  }
  Place(id, std::move(copy));
  return id;
}

bool StringDictionary::MakeRoomFor(uint32_t id) {
  // With too few buckets the dictionary is only slower, so a failure to add more is none of the caller's.
  if (entries_.size() >= buckets_.size()) Rehash(std::max(first_bucket_count_, 2 * entries_.size() + 1));
  return !buckets_.empty() && (id < entries_.size() || entries_.SetAtGrow(id, {}, entries_.growth_by_half()));
}

void StringDictionary::Rehash(size_t bucket_count) {
  GrowArray<uint32_t> buckets;
  // On failure the old buckets stay in use.
  if (!buckets.SetSize(bucket_count)) return;
  buckets_.Swap(buckets);
  // Link overwrites each `next_in_bucket`, so the old chains need no clearing.
  for (uint32_t id = 1; id < entries_.size(); ++id) {
    if (HasText(id)) Link(id);
  }
}

void StringDictionary::Place(uint32_t id, OwnedText text) {
  entries_[id].hash = Hash(text.view());
  entries_[id].text = std::move(text);
  Link(id);
  // A reused or renamed id may already have a record in the file, which appending could not
  // correct.
  if (id < ids_in_file_) ids_in_file_ = 0;
}

void StringDictionary::Link(uint32_t id) {
  Entry& entry = entries_[id];
  entry.next_in_bucket = std::exchange(buckets_[entry.hash % buckets_.size()], id);
}

// The id must be linked and its hash unchanged since, or the walk would miss it and not end
// properly.
void StringDictionary::Unlink(uint32_t id) {
  uint32_t* link = &buckets_[entries_[id].hash % buckets_.size()];
  while (*link != id) link = &entries_[*link].next_in_bucket;
  *link = entries_[id].next_in_bucket;
}

void StringDictionary::SetPath(std::string_view path) {
  const WriteGuard guard(lock_);
  if (path_ == path) return;
  ids_in_file_ = 0;
  path_ = path;
}

bool StringDictionary::Save() {
  const WriteGuard guard(lock_);
  if (ids_in_file_ == NextId()) return true;
  const bool saved = WriteFile(ids_in_file_ != 0);
  // After a failed write the file's content is uncertain, so the next save starts afresh.
  ids_in_file_ = saved ? NextId() : 0;
  return saved;
}

bool StringDictionary::WriteFile(bool append) const {
  ByteWriter header;
  header.U32(kNewFormMark).U8(kRecordsCarryIds).U32(NextId() - 1);
  ByteWriter records;
  // With `ids_in_file_` 4 and NextId() 6, appending writes records 4 and 5, and the header's count
  // becomes 5. Ids without a text get an empty record, because ReadFile expects ids without gaps.
  for (uint32_t id = append ? ids_in_file_ : 1; id < NextId(); ++id) {
    records.U32(id).CountedText8(TextOf(id).substr(0, UINT8_MAX));
  }

  File file = File::Open(std::string(path_), append ? OpenMode::kUpdate : OpenMode::kCreate);
  if (!append) return file.Write(header.bytes()) && file.Write(records.bytes());
  // The count comes last, so that an interrupted save leaves the file as good as it was.
  return file.SeekToEnd() && file.Write(records.bytes()) && file.WriteAt(0, header.bytes());
}

bool StringDictionary::Load() {
  const WriteGuard guard(lock_);
  // Stays 0 unless ReadFile finds that file and dictionary agree, so a damaged file is rewritten
  // by the next save.
  ids_in_file_ = 0;
  const std::string path(path_);
  const auto bytes = ReadFileBytes(path);
  return bytes ? ReadFile(ByteReader(*bytes)) : !Files().Exists(path);
}

bool StringDictionary::ReadFile(ByteReader in) {
  uint32_t count = in.U32();
  bool with_ids = false;
  if (count == kNewFormMark) {
    with_ids = in.U8() != 0;
    count = in.U32();
  }

  // The old form never counts as mirrored, so the next save converts it to the new one.
  bool mirrors_file = with_ids;
  for (uint32_t record = 0; record < count; ++record) {
    const uint32_t id = with_ids ? in.U32() : NextId();
    const std::string_view text = UpToTerminator(in.CountedText8());
    if (!in.ok() || (with_ids && id != record + 1) || !LoadRecord(id, text)) return false;
    // Fails when the text was already known under another id, or when this id holds a different
    // one.
    mirrors_file = mirrors_file && TextOf(id) == text;
  }
  if (in.ok() && mirrors_file && in.AtEnd()) ids_in_file_ = count + 1;
  return in.ok();
}

// A record without a text, or with one that is known already, still uses up its id, so that later ids keep their
// places.
bool StringDictionary::LoadRecord(uint32_t id, std::string_view text) {
  if (!text.empty() && Lookup(text) == 0) return Insert(text, id) != 0;
  // An id below NextId() is used up already; a higher one gets an empty entry and goes to the free
  // list.
  return id < NextId() || (MakeRoomFor(id) && free_ids_.Add(id, free_ids_.growth_by_half()));
}

}  // namespace velmora
