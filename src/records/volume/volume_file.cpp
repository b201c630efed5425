/*
 * Reads and writes the header at the start of a volume's file and enlarges the file in whole
 * steps. ReadHeader() fills header_ from the disk, GrowFile() changes only the copy in memory, and
 * WriteHeader() puts that copy back, so a larger used area is recorded on disk only by a later
 * WriteHeader().
 */
#include "records/volume/volume_file.h"

#include <algorithm>
#include <array>

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace velmora {
namespace {

constexpr uint8_t kClosedCleanly = 0x01;
constexpr size_t kReservedBytes = 6;

}  // namespace

bool VolumeFile::Open(const std::string& path, OpenMode mode) {
  file_ = File::Open(path, mode);
  return is_open();
}

bool VolumeFile::ReadHeader() {
  std::array<uint8_t, kHeaderSize> image;
  const auto size = file_.Size();
  const auto read = file_.ReadAt(0, image);
  if (!size || !read) return false;
  header_ = {};
  // A file shorter than a header, such as a new one, keeps the defaults: nothing used beyond the
  // header, and not closed cleanly.
  if (*read < image.size()) return true;

  ByteReader in(image);
  header_.magic = in.U8();
  header_.closed_cleanly = (in.U8() & kClosedCleanly) != 0;
  in.Skip(kReservedBytes);
  header_.used = in.U32();
  in.Skip(sizeof(header_.allocated));  // The file itself knows better.
  header_.allocated = static_cast<uint32_t>(std::clamp<uint64_t>(*size, kHeaderSize, UINT32_MAX));
  header_.count = in.U32();
  if (header_.used < kHeaderSize || header_.used > header_.allocated) {
    header_.used = kHeaderSize;
    header_.closed_cleanly = false;
  }
  return true;
}

bool VolumeFile::WriteHeader(bool closed_cleanly) {
  std::array<uint8_t, kHeaderSize> image;
  ByteWriter out(image);
  out.U8(header_.magic).U8(closed_cleanly ? kClosedCleanly : 0).Zeros(kReservedBytes);
  out.U32(header_.used).U32(header_.allocated).U32(header_.count);
  if (!file_.WriteAt(0, image)) return false;
  header_.closed_cleanly = closed_cleanly;
  return true;
}

bool VolumeFile::GrowFile(uint64_t used, uint32_t step) {
  if (used > header_.allocated) {
    // Rounds up in 64 bits, so that a result past 32 bits is refused below instead of wrapping.
    // With a step of 64, 100 used bytes give 163 / 64 * 64 = 128. The step must not be 0.
    const uint64_t allocated = (used + step - 1) / step * step;
    if (allocated > UINT32_MAX || !file_.Resize(allocated) || !file_.Flush()) return false;
    header_.allocated = static_cast<uint32_t>(allocated);
  }
  header_.used = static_cast<uint32_t>(used);
  return true;
}

}  // namespace velmora
