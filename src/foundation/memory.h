#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How the library's objects, containers and texts reach EMalloc. The host's global operator new is left alone.

namespace velmora {

// A block from the process-wide EMalloc, aligned for any array that fills it exactly; null when memory is short.
[[nodiscard]] void* AllocateBlock(size_t size) noexcept;
// Null is ignored.
void FreeBlock(void* block) noexcept;

// Base of classes that are created with new. Their new never throws: it (and std::make_unique) gives null instead.
class Pooled {
 public:
  static void* operator new(size_t size) noexcept { return AllocateBlock(size); }
  static void* operator new[](size_t size) noexcept { return AllocateBlock(size); }
  static void operator delete(void* block) noexcept { FreeBlock(block); }
  static void operator delete[](void* block) noexcept { FreeBlock(block); }
};

// Puts a standard container on EMalloc. Throws std::bad_alloc, as containers require.
template <typename T>
class EAllocator {
 public:
  using value_type = T;

  constexpr EAllocator() noexcept = default;
  template <typename Other>
  constexpr EAllocator(const EAllocator<Other>&) noexcept {}

  [[nodiscard]] T* allocate(size_t count) {
    void* block = count <= SIZE_MAX / sizeof(T) ? AllocateBlock(count * sizeof(T)) : nullptr;
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) noexcept { FreeBlock(block); }

  friend bool operator==(const EAllocator&, const EAllocator&) = default;
};

using EString = std::basic_string<char, std::char_traits<char>, EAllocator<char>>;

// std::hash, extended to EString.
template <typename Key>
struct EHash : std::hash<Key> {};
template <>
struct EHash<EString> : std::hash<std::string_view> {
  using is_transparent = void;
};

template <typename T>
using EVector = std::vector<T, EAllocator<T>>;
template <typename T>
using EDeque = std::deque<T, EAllocator<T>>;

// Those with EString keys can be searched with a std::string_view.
template <typename Key, typename Less = std::less<>>
using ESet = std::set<Key, Less, EAllocator<Key>>;
template <typename Key, typename Value, typename Less = std::less<>>
using EMap = std::map<Key, Value, Less, EAllocator<std::pair<const Key, Value>>>;
template <typename Key, typename Value, typename Hash = EHash<Key>>
using EHashMap = std::unordered_map<Key, Value, Hash, std::equal_to<>, EAllocator<std::pair<const Key, Value>>>;

// A terminated copy of a text, or no text at all. Never throws, and the characters stay put when it is moved.
class OwnedText {
 public:
  // No text when memory is short. The copy ends at the first zero byte.
  [[nodiscard]] static OwnedText Copy(std::string_view text) noexcept;

  explicit operator bool() const { return characters_ != nullptr; }
  const char* c_str() const { return characters_ ? characters_.get() : ""; }
  std::string_view view() const { return c_str(); }

 private:
  struct Deleter {
    void operator()(char* characters) const noexcept { FreeBlock(characters); }
  };

  std::unique_ptr<char, Deleter> characters_;
};

}  // namespace velmora
