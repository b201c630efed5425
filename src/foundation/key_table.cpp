/*
 * Keeps each key table on disk as a key file and a second file of values in id order. Position
 * alone ties a value to its key, so loading compares the counts before it fills any slot. The
 * recursive lock is held through a whole save or load, and calls such as Clear and GetAt can take
 * it again.
 */
#include "foundation/key_table.h"

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "platform/file.h"

namespace velmora {
namespace {

std::string NumberFile(std::string_view base_path) { return std::string(base_path) + ".DAT"; }

std::string TextFile(std::string_view base_path) { return std::string(base_path) + ".STR"; }

}  // namespace

bool IdKeyTable::Save(std::string_view base_path) {
  const auto lock = Lock();
  ByteWriter numbers;
  // Slot 0 is written too, so Load can compare the file's count with values_.size() directly.
  // GetAt gives 0 for an id without a slot.
  for (uint32_t id = 0, end = next_id(); id < end; ++id) numbers.U32(GetAt(id));
  return SaveKeys(base_path) && WriteWholeFile(NumberFile(base_path), numbers.bytes());
}

bool IdKeyTable::Load(std::string_view base_path) {
  const auto lock = Lock();
  const auto numbers = ReadFileBytes(NumberFile(base_path));
  const bool readable = numbers && LoadKeys(base_path);
  // The division drops a tail of one to three bytes: 14 bytes count as 3 numbers.
  if (!readable || numbers->size() / sizeof(uint32_t) != values_.size()) {
    Clear();
    return readable;
  }
  ByteReader in(*numbers);
  for (uint32_t& value : values_) value = in.U32();
  values_[0] = 0;  // whatever the file says: every absent key reads this slot
  return true;
}

uint32_t StringKeyTable::Set(std::string_view key, std::string_view text) {
  // Copied before the table is touched, so a failed copy adds no key either.
  OwnedText copy = OwnedText::Copy(text);
  return copy ? Store(key, std::move(copy)) : 0;
}

std::string StringKeyTable::GetAt(uint32_t id) const {
  const auto lock = Lock();
  // The string is built while the lock is still held, so another thread's Set cannot free the
  // characters meanwhile.
  return id < values_.size() ? values_[id].c_str() : "";
}

std::string StringKeyTable::Get(std::string_view key) const {
  const auto lock = Lock();
  return GetAt(FindId(key));
}

bool StringKeyTable::Save(std::string_view base_path) {
  const auto lock = Lock();
  const uint32_t count = next_id() - 1;
  ByteWriter texts;
  texts.U32(count);
  // A text of 300 bytes is saved as its first 255; the one in memory stays whole.
  for (uint32_t id = 1; id <= count; ++id) texts.CountedText8(values_[id].view().substr(0, UINT8_MAX));
  return SaveKeys(base_path) && WriteWholeFile(TextFile(base_path), texts.bytes());
}

bool StringKeyTable::Load(std::string_view base_path) {
  const auto lock = Lock();
  // LoadKeys must come first: it sizes values_, which LoadTexts checks against and fills.
  if (LoadKeys(base_path) && LoadTexts(TextFile(base_path))) return true;
  Clear();
  return false;
}

bool StringKeyTable::LoadTexts(const std::string& path) {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return false;
  ByteReader in(*bytes);
  if (in.U32() != values_.size() - 1) return false;
  for (size_t id = 1; id < values_.size(); ++id) {
    values_[id] = OwnedText::Copy(in.CountedText8());
    // An empty text still gets a block for its terminator, so no text here means that memory ran
    // out.
    if (!values_[id]) return false;
  }
  return in.ok();
}

}  // namespace velmora
