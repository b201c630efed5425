#pragma once

#include <functional>
#include <memory>

namespace velmora {

// One thread of the library. The owner serialises calls on the object.
//
// On Windows a running thread holds a reference to the library, so the library is never unloaded under it, and `Join`
// does not depend on the loader lock. It follows that the library unloads only once all its threads have ended.
class Thread {
 public:
  enum class Priority { kNormal, kAboveNormal };

  Thread();
  ~Thread();  // joins
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Joins an earlier run first. `body` must not throw. The priority is a wish that Linux does not grant.
  [[nodiscard]] bool Start(std::function<void()> body, Priority priority = Priority::kNormal);

  // Waits until the body has returned. Called by the thread itself, it lets the thread end on its own instead.
  void Join();

  // Started, and not yet joined.
  bool IsStarted() const { return native_ != nullptr; }
  bool IsCurrent() const;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

// For static destructors: whether the system has ended all other threads wherever they stood, as Windows does when the
// process exits.
bool WereThreadsKilled();

}  // namespace velmora
