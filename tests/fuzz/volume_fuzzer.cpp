// Builds a small volume, and then lets the input take turns at damaging its files and at using it.

#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "records/volume/edb_volume.h"
#include "support/fake_clock.h"
#include "support/memory_files.h"
#include "support/tick_archive.h"

namespace velmora {
namespace {

constexpr uint32_t kKeys = 2;
constexpr uint32_t kBlocksPerKey = 11;
constexpr uint32_t kMostSteps = 40;
constexpr Millis kBudget = 200;  // Never runs out: the clock stands still, so every job must end by itself.
// These names follow from the "v" given to SetName in Reopen. ForgeHeader relies on the first
// being the file that holds the block headers.
const std::array<std::string, 3> kPaths = {"v.EDB", "v.EIX", "v.EBC"};

class Session {
 public:
  explicit Session(ByteReader in) : in_(in) {
    Reopen(false);
    // The keys take turns: n = 0 gives key 1 trades at 1000 and 1050, n = 1 gives key 2 trades at
    // 1100 and 1150, and so on to n = 21.
    for (uint32_t n = 0; n < kKeys * kBlocksPerKey; ++n) {
      addresses_.push_back(volume_->AddBlock(ArchiveTrades(1 + n % kKeys, {1000 + 100 * n, 1050 + 100 * n})));
    }
    // The range starts on the first trade of key 1's second block (1200 and 1250) and ends on the
    // first of its third (1400 and 1450).
    static_cast<void>(volume_->DeleteTicks(1, 1200, 1400));
    Reopen(false);
  }

  void Run() {
    const std::function<void()> steps[] = {
        [&] { Overwrite(); },
        [&] { ForgeHeader(); },
        [&] { static_cast<void>(OpenAny().Resize(in_.U16())); },
        [&] { Files().Remove(kPaths[in_.U8() % kPaths.size()]); },
        [&] { Reopen(in_.U8() % 4 == 0); },
        [&] { Read(Key()); },
        [&] { static_cast<void>(volume_->AddBlock(NewBlock())); },
        [&] { static_cast<void>(volume_->AddOldestBlock(NewBlock())); },
        [&] { static_cast<void>(volume_->ReplaceBlock(NewBlock(), Address(), in_.U8() % 2 == 0)); },
        [&] { static_cast<void>(volume_->DeleteTicks(Key(), in_.U16(), in_.U16(), in_.U16())); },
        [&] { volume_->DeleteNewest(Key()); },
        [&] { volume_->DeleteKey(Key()); },
        [&] { volume_->RepairKey(Key()); },
        [&] { volume_->Maintain(20 * kBudget); },
        [&] { volume_->Compact(kBudget); },
        [&] { volume_->Defragment(kBudget); },
        [&] { volume_->Purge(in_.U8(), kBudget); },
        [&] { static_cast<void>(volume_->RebuildIndex()); },
        [&] { static_cast<void>(volume_->RebuildFreeList(kBudget)); },
    };
    // The byte picks a step by its place in the table, so 24 % 19 = 5 runs Read. Inserting a step
    // changes what saved inputs do.
    for (uint32_t n = 0; n < kMostSteps && !in_.AtEnd(); ++n) steps[in_.U8() % std::size(steps)]();
  }

 private:
  // Gives 0 to 3, while the volume is built with keys 1 and 2 only, so steps also ask for keys
  // that it may not hold.
  uint32_t Key() { return in_.U8() % (kKeys + 2); }
  // The list is filled once, by the constructor. After deletions or a compaction an entry may no
  // longer point at a block, and the steps use it all the same.
  uint32_t Address() { return addresses_[in_.U8() % addresses_.size()]; }
  EDBBlockHeader NewBlock() { return ArchiveTrades(Key(), {in_.U16(), in_.U16()}); }
  File OpenAny() { return File::Open(kPaths[in_.U8() % kPaths.size()], OpenMode::kUpdate); }

  void Reopen(bool read_only) {
    // The old volume must be gone before the next is made; a plain assignment would construct the
    // new one while the old still existed.
    volume_.reset();
    volume_ = std::make_unique<EDBVolume>(read_only);
    volume_->SetName("v", nullptr);
    volume_->SetCacheMode(CacheMode::kLookUp);
    // The result is dropped because the files may be damaged by now, and the later steps run on
    // the volume either way.
    static_cast<void>(volume_->Prepare());
  }

  void Overwrite() {
    File file = OpenAny();
    const uint32_t offset = in_.U16() % 4096;
    static_cast<void>(file.WriteAt(offset, in_.Bytes(in_.U8() % 16)));
  }

  // Damage that the checksum does not give away.
  void ForgeHeader() {
    File file = File::Open(kPaths[0], OpenMode::kUpdate);
    const uint32_t address = Address();
    EDBBlockHeader block;
    if (block.ReadHdr(file, address, false) != BlockState::kSound) return;
    const std::array fields = {&block.dwSize,  &block.dwOlder, &block.dwNewer, &block.ea,
                               &block.dwTimeA, &block.dwTimeZ, &block.dwNItems};
    *fields[in_.U8() % fields.size()] = in_.U8() % 2 == 0 ? Address() : in_.U32();
    static_cast<void>(block.Write(file, address));
  }

  void Read(uint32_t key) {
    EDBBlockHeader block;
    uint32_t address = volume_->FindBlock(block, key, in_.U16(), true, in_.U8() % 2 == 0);
    const bool backward = in_.U8() % 2 == 0;
    for (uint32_t blocks = 0; address > kAfterNewest && address != kBeforeOldest; ++blocks) {
      // Building adds 22 blocks and at most 40 steps follow, so a walk that goes past 2 * 11 + 40
      // = 62 must be going round in a loop. A block of another key means that a forged link was
      // followed.
      if (block.ea != key || blocks > kKeys * kBlocksPerKey + kMostSteps) std::abort();
      address = backward ? volume_->ReadOlder(block, 0, true) : volume_->ReadNewer(block, true);
    }
  }

  ByteReader in_;
  FakeClock clock_;
  MemoryFiles files_{/*largest_file=*/2 << 20};
  std::vector<uint32_t> addresses_;
  // Declared after the clock and the files, so it is destroyed before them and can still use both
  // while it closes.
  std::unique_ptr<EDBVolume> volume_;
};

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora::Session(velmora::ByteReader({data, size})).Run();
  return 0;
}
