/*
 * Reads, appends and scans blocks in a file whose header records how much of it is used. Addresses
 * inside the file header are refused, which lets 0 stand for no address. Recover() finds the used
 * area again by going from block to block with FindKeyedBlock(), which relies on FindNextMagic()
 * to get past bytes that are no block.
 */
#include "records/volume/data_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {
namespace {

constexpr uint32_t kGrowthStep = 1'048'576;
constexpr std::array<uint8_t, 1> kFreeMark = {0xFF};
constexpr uint32_t kSearchPiece = 4096;

}  // namespace

BlockState DataFile::Read(EDBBlockHeader& block, uint32_t address, bool read_data) const {
  return address < kHeaderSize ? BlockState::kDamaged : block.ReadHdr(file_, address, read_data, ReadLimit());
}

BlockState DataFile::ReadOfKey(EDBBlockHeader& block, uint32_t key, uint32_t address, bool read_data) const {
  const BlockState state = Read(block, address, read_data);
  if (state != BlockState::kSound || block.ea == key) return state;
  block.ReleaseData();
  return BlockState::kDamaged;
}

uint32_t DataFile::ReadLimit() const {
  if (!reads_beyond_used_) return used();
  // The file may have grown since its header was read, so its real size counts, cut to 32 bits;
  // used() serves if the size is unknown.
  return static_cast<uint32_t>(std::min<uint64_t>(file_.Size().value_or(used()), UINT32_MAX));
}

bool DataFile::MarkFree(uint32_t position) { return file_.WriteAt(position, kFreeMark); }

uint32_t DataFile::Append(uint32_t size) {
  const uint32_t address = used();
  return GrowFile(uint64_t{address} + size, kGrowthStep) ? address : 0;
}

std::optional<uint32_t> DataFile::FindNextMagic(uint32_t position) const {
  std::array<uint8_t, kSearchPiece> piece;
  for (uint32_t at = position + 1; at < used();) {
    const uint32_t length = std::min(kSearchPiece, used() - at);
    if (!file_.ReadExactlyAt(at, std::span(piece).first(length))) return std::nullopt;
    if (const void* magic = std::memchr(piece.data(), EDBBlockHeader::kMagic, length)) {
      return at + static_cast<uint32_t>(static_cast<const uint8_t*>(magic) - piece.data());
    }
    at += length;
  }
  return used();
}

std::optional<uint32_t> DataFile::FindKeyedBlock(uint32_t position, EDBBlockHeader& block) const {
  std::optional<uint32_t> at = position;
  // The magic byte can also occur inside data, so a candidate counts only if its header is sound
  // and has a key.
  for (; at && *at < used(); at = FindNextMagic(*at)) {
    const BlockState state = block.ReadHdr(file_, *at, /*read_data=*/false, used());
    if (state == BlockState::kUnavailable) return std::nullopt;
    if (state == BlockState::kSound && block.ea != 0) break;
  }
  return at;
}

bool DataFile::Recover() {
  const uint32_t recorded = used();
  // Both searches stop at used(), so it is widened for the scan; SetExtent() sets the real end
  // afterwards.
  header_.used = header_.allocated;
  uint32_t end = kHeaderSize;
  EDBBlockHeader block;
  for (uint32_t blocks = 0;; ++blocks) {
    const auto address = FindKeyedBlock(end, block);
    if (!address || *address == used()) {
      // The end never falls below the recorded one, even if the last blocks before it are damaged.
      // After a read error the count so far is stored too, but the answer is false.
      SetExtent(std::max(recorded, end), blocks);
      return address.has_value();
    }
    end = *address + block.total_size();
  }
}

void DataFile::SetExtent(uint32_t used, uint32_t blocks) {
  header_.used = used;
  header_.count = blocks;
}

}  // namespace velmora
