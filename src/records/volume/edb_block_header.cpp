/*
 * Turns a block into bytes and back, guarded by one checksum over the header and one over the
 * data. Reading goes from cheap to costly: first the header's bytes, magic and checksum, then its
 * plausibility and its end, and the data last. A failed read of the file is kept apart from bad
 * contents throughout.
 */
#include "records/volume/edb_block_header.h"

#include <array>
#include <new>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"
#include "foundation/debug_log.h"
#include "records/volume/crc16.h"

namespace velmora {
namespace {

constexpr uint8_t kLive = 0;
constexpr size_t kHeaderCrcOffset = 2;

uint16_t HeaderCrc(std::span<const uint8_t> image) {
  Crc16Ccitt crc;
  crc.Update(image.first(kHeaderCrcOffset));
  // The checksum's own two bytes are left out: it covers bytes 0 to 1 and 4 to 33.
  return crc.Update(image.first(EDBBlockHeader::kSize).subspan(kHeaderCrcOffset + sizeof(uint16_t)));
}

BlockState ReadBytes(const File& file, uint64_t offset, std::span<uint8_t> bytes) {
  const auto read = file.ReadAt(offset, bytes);
  if (!read) return BlockState::kUnavailable;
  // A short read means that the file ends inside the block, which is damage and no failure of the
  // system.
  return *read == bytes.size() ? BlockState::kSound : BlockState::kDamaged;
}

bool Parse(std::span<const uint8_t> image, EDBBlockHeader& header) {
  ByteReader in(image);
  if (in.U8() != EDBBlockHeader::kMagic) return false;
  in.Skip(sizeof(kLive));
  if (in.U16() != HeaderCrc(image)) return false;
  for (uint32_t* field : {&header.dwSize, &header.dwOlder, &header.dwNewer, &header.ea, &header.dwTimeA,
                          &header.dwTimeZ, &header.dwNItems}) {
    *field = in.U32();
  }
  header.data_crc = in.U16();
  return true;
}

bool IsPlausible(const EDBBlockHeader& header) {
  if (header.dwOlder != 0 && header.dwOlder == header.dwNewer) return false;
  // Times in the wrong order are only logged; the block can still be accepted.
  if (header.dwTimeZ != 0 && header.dwTimeA > header.dwTimeZ) {
    DebugLog(kVolumeDebugLog, 1, "ReadHdr ea=%u dwTimeA %u > dwTimeZ %u\n", header.ea, header.dwTimeA, header.dwTimeZ);
  }
  // A dwSize below 26 wraps to a huge length and fails here too: 25 gives 4,294,967,295.
  if (header.data_length() <= EDBBlockHeader::kMaxDataLength) return true;
  DebugLog(kVolumeDebugLog, 1, "ReadHdr ea=%u,dwNBytes=%u,dwNItems=%u,dwSize=%u\n", header.ea, header.data_length(),
           header.dwNItems, header.dwSize);
  return false;
}

BlockState ReadData(const File& file, uint64_t offset, EDBBlockHeader& header) {
  try {
    header.data.resize(header.data_length());
  } catch (const std::bad_alloc&) {
    return BlockState::kUnavailable;
  }
  BlockState state = ReadBytes(file, offset, header.data);
  if (state == BlockState::kSound && Crc16Ccitt().Update(header.data) != header.data_crc) state = BlockState::kDamaged;
  if (state != BlockState::kSound) header.ReleaseData();
  return state;
}

}  // namespace

bool EDBBlockHeader::Write(File& file, uint32_t address) {
  if (data.size() > kMaxDataLength) return false;
  dwSize = data_length() + kCountedHeaderBytes;
  // A header rewritten without its data keeps the old data_crc, which cannot be computed here.
  if (IsComplete()) data_crc = Crc16Ccitt().Update(data);

  ByteWriter out;
  out.U8(kMagic).U8(kLive).U16(0).U32(dwSize).U32(dwOlder).U32(dwNewer).U32(ea);
  out.U32(dwTimeA).U32(dwTimeZ).U32(dwNItems).U16(data_crc).Bytes(data);
  if (!out.ok()) return false;
  out.PatchU16(kHeaderCrcOffset, HeaderCrc(out.bytes()));
  return file.WriteAt(address, out.bytes());
}

BlockState EDBBlockHeader::ReadHdr(const File& file, uint32_t address, bool read_data, uint32_t limit) {
  // data_length() prefers the size of data to dwSize, so data left from an earlier read would
  // falsify the checks below.
  data.clear();
  std::array<uint8_t, kSize> image;
  if (const BlockState state = ReadBytes(file, address, image); state != BlockState::kSound) return state;
  // The sum is formed in 64 bits, so that a block near 4 GB cannot wrap round to below the limit.
  if (!Parse(image, *this) || !IsPlausible(*this) || uint64_t{address} + total_size() > limit) {
    return BlockState::kDamaged;
  }
  return read_data ? ReadData(file, address + kSize, *this) : BlockState::kSound;
}

}  // namespace velmora
