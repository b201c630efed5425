#include "platform/named_objects.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/posix/descriptor.h"
#include "platform/replaceable.h"

namespace velmora {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::string SystemName(std::string_view name) { return '/' + Replaceable<ObjectNamespace>::Current().Qualify(name); }

// Shared memory would outlive its last user here. So every user holds a read lock on it, and whoever can get the write
// lock is alone with it: about to create it anew, or to remove it.
bool TryLock(const Descriptor& memory, short kind) {
  struct flock lock {};
  lock.l_type = kind;
  return fcntl(memory.get(), F_OFD_SETLK, &lock) == 0;
}

bool IsRemoved(const Descriptor& memory) {
  struct stat status {};
  return fstat(memory.get(), &status) != 0 || status.st_nlink == 0;
}

class SharedMemory final : public NamedMemory {
 public:
  // Without a size it only opens.
  static std::unique_ptr<NamedMemory> Acquire(const std::string& name, size_t size_to_create) {
    constexpr int kAttempts = 200;
    constexpr useconds_t kPauseMicroseconds = 1000;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      Descriptor memory(shm_open(name.c_str(), size_to_create > 0 ? O_RDWR | O_CREAT : O_RDWR, kOwnerOnly));
      if (!memory) return nullptr;
      const bool alone = TryLock(memory, F_WRLCK);
      if ((alone || TryLock(memory, F_RDLCK)) && !IsRemoved(memory)) {
        std::unique_ptr<SharedMemory> shared(new SharedMemory(name, std::move(memory), alone));
        if ((alone && !shared->Renew(size_to_create)) || !shared->Map()) return nullptr;
        return shared;
      }
      usleep(kPauseMicroseconds);  // Another process is creating or removing it.
    }
    return nullptr;
  }

  ~SharedMemory() override {
    if (!bytes_.empty()) munmap(bytes_.data(), bytes_.size());
    if (TryLock(memory_, F_WRLCK)) shm_unlink(name_.c_str());
  }

  std::span<uint8_t> bytes() const override { return bytes_; }
  bool created() const override { return created_; }

 private:
  SharedMemory(std::string name, Descriptor memory, bool created)
      : name_(std::move(name)), memory_(std::move(memory)), created_(created) {}

  // Forgets what a process that died may have left.
  bool Renew(size_t size) {
    return size > 0 && ftruncate(memory_.get(), 0) == 0 &&
           posix_fallocate(memory_.get(), 0, static_cast<off_t>(size)) == 0 && TryLock(memory_, F_RDLCK);
  }

  bool Map() {
    const off_t end = lseek(memory_.get(), 0, SEEK_END);
    if (end <= 0) return false;
    const auto size = static_cast<size_t>(end);
    void* const view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory_.get(), 0);
    if (view == MAP_FAILED) return false;
    bytes_ = {static_cast<uint8_t*>(view), size};
    return true;
  }

  const std::string name_;
  const Descriptor memory_;
  const bool created_;
  std::span<uint8_t> bytes_;
};

// Serves as an event too, by never counting beyond one.
class Semaphore final : public NamedEvent, public NamedSemaphore {
 public:
  static std::unique_ptr<Semaphore> Acquire(const std::string& name, bool create) {
    sem_t* semaphore = create ? sem_open(name.c_str(), O_CREAT | O_EXCL, kOwnerOnly, 0) : SEM_FAILED;
    const bool created = semaphore != SEM_FAILED;
    if (!created) semaphore = sem_open(name.c_str(), 0);
    if (semaphore == SEM_FAILED) return nullptr;
    return std::unique_ptr<Semaphore>(new Semaphore(name, semaphore, created));
  }

  ~Semaphore() override {
    sem_close(semaphore_);
    if (created_) sem_unlink(name_.c_str());
  }

  void Set() override {
    int count = 0;
    if (sem_getvalue(semaphore_, &count) == 0 && count <= 0) sem_post(semaphore_);
  }

  bool Wait(uint32_t timeout_ms) override {
    constexpr int64_t kSecond = 1'000'000'000;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const int64_t nanoseconds = deadline.tv_nsec + int64_t{timeout_ms} * 1'000'000;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / kSecond);
    deadline.tv_nsec = static_cast<long>(nanoseconds % kSecond);
    while (sem_clockwait(semaphore_, CLOCK_MONOTONIC, &deadline) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

 private:
  Semaphore(std::string name, sem_t* semaphore, bool created)
      : name_(std::move(name)), semaphore_(semaphore), created_(created) {}

  const std::string name_;
  sem_t* const semaphore_;
  const bool created_;
};

}  // namespace

std::unique_ptr<NamedMemory> NamedMemory::Create(std::string_view name, size_t size) {
  return size > 0 ? SharedMemory::Acquire(SystemName(name), size) : nullptr;
}

std::unique_ptr<NamedMemory> NamedMemory::Open(std::string_view name) {
  return SharedMemory::Acquire(SystemName(name), /*size_to_create=*/0);
}

std::unique_ptr<NamedEvent> NamedEvent::Create(std::string_view name) {
  return Semaphore::Acquire(SystemName(name), /*create=*/true);
}

std::unique_ptr<NamedEvent> NamedEvent::Open(std::string_view name) {
  return Semaphore::Acquire(SystemName(name), /*create=*/false);
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::Create(std::string_view name) {
  return Semaphore::Acquire(SystemName(name), /*create=*/true);
}

// A service that runs as another user counts too.
bool NamedSemaphore::Exists(std::string_view name) {
  const std::string system_name = SystemName(name);
  return Semaphore::Acquire(system_name, /*create=*/false) != nullptr || errno == EACCES;
}

}  // namespace velmora
