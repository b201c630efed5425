#include "platform/thread.h"

#include <iterator>
#include <new>

#include "platform/windows/unique_handle.h"

namespace velmora {
namespace {

// How long a joiner gives a thread whose body has returned to drop its reference to the library. It is bounded because
// dropping the reference takes the loader lock, which the joiner may hold.
constexpr DWORD kExitGraceMillis = 250;

// What a new thread is handed, and then owns.
struct Launch {
  std::function<void()> body;
  std::shared_ptr<void> finished;
  HMODULE library = nullptr;
};

// The stack is realigned because 32-bit Windows promises less alignment than SSE2 code needs.
__attribute__((force_align_arg_pointer)) DWORD WINAPI Run(void* argument) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(argument));
  const HMODULE library = launch->library;
  launch->body();
  launch->body = nullptr;
  SetEvent(launch->finished.get());
  launch.reset();
  FreeLibraryAndExitThread(library, 0);
}

bool HoldLibrary(HMODULE& library) {
  return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&Run), &library);
}

}  // namespace

struct Thread::Native {
  std::shared_ptr<void> finished = Own(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle thread;
  DWORD id = 0;
};

Thread::Thread() = default;

Thread::~Thread() { Join(); }

bool Thread::Start(std::function<void()> body, Priority priority) {
  Join();
  try {
    auto native = std::make_unique<Native>();
    auto launch = std::make_unique<Launch>(std::move(body), native->finished);
    if (!native->finished || !HoldLibrary(launch->library)) return false;
    native->thread = Own(CreateThread(nullptr, 0, Run, launch.get(), CREATE_SUSPENDED, &native->id));
    if (!native->thread) {
      FreeLibrary(launch->library);
      return false;
    }
    launch.release();
    native_ = std::move(native);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (priority == Priority::kAboveNormal) SetThreadPriority(native_->thread.get(), THREAD_PRIORITY_ABOVE_NORMAL);
  ResumeThread(native_->thread.get());
  return true;
}

void Thread::Join() {
  if (native_ && !IsCurrent()) {
    // At the end of the process the system ends threads in mid-body; only their handle tells of that.
    const HANDLE endings[] = {native_->finished.get(), native_->thread.get()};
    WaitForMultipleObjects(std::size(endings), endings, FALSE, INFINITE);
    WaitForSingleObject(native_->thread.get(), kExitGraceMillis);
  }
  native_.reset();
}

bool Thread::IsCurrent() const { return native_ && native_->id == GetCurrentThreadId(); }

bool WereThreadsKilled() {
  const FARPROC query = GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlDllShutdownInProgress");
  return query && reinterpret_cast<BOOLEAN(NTAPI*)()>(reinterpret_cast<void (*)()>(query))();
}

}  // namespace velmora
