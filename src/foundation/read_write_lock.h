#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace velmora {

// Many readers or one writer. Unlike std::shared_mutex it is re-entrant (a writer may write or read again), and a
// writer that has waited out the limit proceeds although readers are still inside. A reader must not start to write:
// it would wait for itself until then.
class ReadWriteLock {
 public:
  static constexpr uint32_t kDefaultWaitLimitMs = 60000;

  ReadWriteLock() = default;
  ReadWriteLock(const ReadWriteLock&) = delete;
  ReadWriteLock& operator=(const ReadWriteLock&) = delete;

  void EnterRead();
  void LeaveRead();

  // False when the wait ran out. The lock is held either way.
  bool LockWrite();
  void UnlockWrite() { gate_.unlock(); }

  void set_wait_limit(uint32_t milliseconds) { wait_limit_ms_ = milliseconds; }

 private:
  // Readers pass through it; a writer keeps it.
  std::recursive_mutex gate_;
  std::atomic<uint32_t> wait_limit_ms_ = kDefaultWaitLimitMs;

  std::mutex readers_mutex_;  // guards the count
  int32_t readers_ = 0;
  std::condition_variable last_reader_left_;
};

class [[nodiscard]] ReadGuard {
 public:
  explicit ReadGuard(ReadWriteLock& lock) : lock_(lock) { lock_.EnterRead(); }
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;
  ~ReadGuard() { lock_.LeaveRead(); }

 private:
  ReadWriteLock& lock_;
};

class [[nodiscard]] WriteGuard {
 public:
  explicit WriteGuard(ReadWriteLock& lock) : lock_(lock) { lock_.LockWrite(); }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;
  ~WriteGuard() { lock_.UnlockWrite(); }

 private:
  ReadWriteLock& lock_;
};

}  // namespace velmora
