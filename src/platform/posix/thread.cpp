#include "platform/thread.h"

#include <exception>
#include <thread>

namespace velmora {

struct Thread::Native {
  std::thread thread;
};

Thread::Thread() = default;

Thread::~Thread() { Join(); }

bool Thread::Start(std::function<void()> body, Priority) {
  Join();
  try {
    auto native = std::make_unique<Native>();
    native->thread = std::thread(std::move(body));
    native_ = std::move(native);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Thread::Join() {
  if (!native_) return;
  if (IsCurrent()) {
    native_->thread.detach();
  } else {
    native_->thread.join();
  }
  native_.reset();
}

bool Thread::IsCurrent() const { return native_ && native_->thread.get_id() == std::this_thread::get_id(); }

bool WereThreadsKilled() { return false; }

}  // namespace velmora
