/*
 * Runs an EDBVolume on files in memory, behind a layer that can make file operations fail, with a
 * fake clock. Tests add blocks through the volume and then read the chains back through it, ask
 * for addresses, or read and change the bytes underneath it. Reopening replaces only the volume:
 * the files and the key dictionary stay, so a test sees what the old volume had written.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/volume/edb_volume.h"
#include "support/fake_clock.h"
#include "support/faulty_files.h"
#include "support/memory_files.h"
#include "support/tick_archive.h"

namespace velmora {

using Times = std::vector<uint32_t>;
using Extents = std::vector<Extent>;
using Operation = FaultyFiles::Operation;

inline const std::string kDataPath = "v.EDB";
inline const std::string kIndexPath = "v.EIX";
inline const std::string kCachePath = "v.EBC";

inline void PrintTo(const Extent& extent, std::ostream* out) { *out << extent.start << '+' << extent.length; }

// A block of `size` bytes in all, whose data is not an archive.
inline EDBBlockHeader Block(uint32_t key, uint32_t first, uint32_t last, uint32_t size = 100) {
  EDBBlockHeader block;
  block.ea = key;
  block.dwTimeA = first;
  block.dwTimeZ = last;
  block.dwNItems = 1;
  // `size` counts the header too, so it must not be less than `kSize`. The fill byte stays between
  // 0 and 199: a start of 1100 gives 100.
  block.data.assign(size - EDBBlockHeader::kSize, static_cast<uint8_t>(first % 200));
  return block;
}

// A volume on files in memory, which can be made to fail, on a clock that stands still.
struct VolumeRig {
  VolumeRig() { Reopen(); }

  void Reopen(bool read_only = false) {
    // The old volume goes first, so that whatever it writes while closing is in the files before
    // the new one opens them.
    volume.reset();
    volume = std::make_unique<EDBVolume>(read_only);
    EXPECT_TRUE(volume->SetName("v", &keys));
  }
  // As if the process had died: nothing more reaches the files.
  void Kill() {
    // Every operation fails while the destructor runs, so nothing it tries to save arrives.
    // Healing must come after that and before reopening, which needs the files.
    faults.FailWhen([](Operation, const std::string&) { return true; });
    volume.reset();
    faults.Heal();
    Reopen();
  }

  uint32_t Add(const EDBBlockHeader& block) {
    const uint32_t address = volume->AddBlock(block);
    EXPECT_NE(address, 0u);
    return address;
  }
  // Blocks of 100 bytes from 1000 to 1500, 2000 to 2500 and so on. Answers their addresses.
  std::vector<uint32_t> AddChain(uint32_t key, uint32_t length) {
    std::vector<uint32_t> addresses;
    for (uint32_t n = 1; n <= length; ++n) addresses.push_back(Add(Block(key, 1000 * n, 1000 * n + 500)));
    return addresses;
  }

  std::vector<EDBBlockHeader> Blocks(uint32_t key) {
    std::vector<EDBBlockHeader> blocks;
    EDBBlockHeader block;
    for (uint32_t at = volume->ReadOldest(block, key, true); at != kNoBlock; at = volume->ReadNewer(block, true)) {
      blocks.push_back(block);
    }
    return blocks;
  }
  Times Starts(uint32_t key) {
    Times starts;
    for (const EDBBlockHeader& block : Blocks(key)) starts.push_back(block.dwTimeA);
    return starts;
  }
  uint32_t AddressOf(uint32_t key, uint32_t time) {
    EDBBlockHeader block;
    return volume->FindBlock(block, key, time, true, false);
  }

  std::vector<uint8_t> Peek(const std::string& path, uint32_t offset, size_t length) {
    std::vector<uint8_t> bytes(length);
    EXPECT_TRUE(File::Open(path, OpenMode::kRead).ReadExactlyAt(offset, bytes));
    return bytes;
  }
  void Poke(const std::string& path, uint32_t offset, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(File::Open(path, OpenMode::kOpenOrCreate).WriteAt(offset, bytes));
  }
  void SpoilHeader(uint32_t address) { Poke(kDataPath, address + 20, {0xEE, 0xEE}); }
  // 0xEE is 238, above every fill byte that `Block` uses, so this does change the data.
  void SpoilData(uint32_t address) { Poke(kDataPath, address + EDBBlockHeader::kSize, {0xEE, 0xEE}); }
  // Changes a header behind the volume's back, and keeps its checksum true.
  void Forge(uint32_t address, uint32_t EDBBlockHeader::*field, uint32_t value) {
    File file = File::Open(kDataPath, OpenMode::kUpdate);
    EDBBlockHeader block;
    // A failed assertion leaves only this helper; the test that called it goes on.
    ASSERT_EQ(block.ReadHdr(file, address, false), BlockState::kSound);
    block.*field = value;
    EXPECT_TRUE(block.Write(file, address));
  }

  FakeClock clock;
  MemoryFiles memory;
  FaultyFiles faults{memory};
  StringDictionary keys{4};
  // Declared last and so destroyed first, while the files, clock and keys still exist.
  std::unique_ptr<EDBVolume> volume;
};

class VolumeTest : public testing::Test, protected VolumeRig {};

}  // namespace velmora
