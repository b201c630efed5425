#include "platform/fault_guard.h"

#include <windows.h>

#include <optional>
#include <utility>

// GCC has no __try, so the handler is attached to a stack frame by hand. A vectored handler would be simpler, but
// would take faults away from the __except blocks of host code that runs on our threads.

namespace velmora {
namespace {

using Body = std::function<void()>;

struct Guard;
thread_local Guard* innermost_guard = nullptr;

// Where to go on after a fault. The thread's chain of handler frames is put back however the guarded call ends.
struct Guard {
  Guard() = default;
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard() {
    thread_block->ExceptionList = outer_frames;
    innermost_guard = outer;
  }

  NT_TIB* const thread_block = reinterpret_cast<NT_TIB*>(NtCurrentTeb());
  EXCEPTION_REGISTRATION_RECORD* const outer_frames = thread_block->ExceptionList;
  Guard* const outer = std::exchange(innermost_guard, this);
  void* resume_point[5] = {};
  std::optional<structured_exception> fault;
};

// Errors that the system itself raises; not breakpoints, nor any language's exceptions.
bool IsFault(const EXCEPTION_RECORD& record) {
  constexpr DWORD kSeverityAndOrigin = 0xF0000000;
  constexpr DWORD kSystemError = 0xC0000000;
  const bool can_resume = (record.ExceptionFlags & (EXCEPTION_NONCONTINUABLE | EXCEPTION_UNWIND)) == 0;
  return can_resume && (record.ExceptionCode & kSeverityAndOrigin) == kSystemError;
}

// Entered in place of the faulting instruction, with its argument in a register.
[[noreturn]] void __fastcall Resume(Guard* guard) { __builtin_longjmp(guard->resume_point, 1); }

void Divert(CONTEXT& context, Guard* guard) {
#ifdef _WIN64
  context.Rip = reinterpret_cast<uintptr_t>(&Resume);
  context.Rcx = reinterpret_cast<uintptr_t>(guard);
#else
  context.Eip = reinterpret_cast<uintptr_t>(&Resume);
  context.Ecx = reinterpret_cast<uintptr_t>(guard);
#endif
}

extern "C" [[gnu::used]] EXCEPTION_DISPOSITION NTAPI VelmoraOnFault(EXCEPTION_RECORD* record, void* /*frame*/,
                                                                    CONTEXT* context, void* /*dispatcher*/) {
  if (!IsFault(*record)) return ExceptionContinueSearch;
  innermost_guard->fault.emplace(reinterpret_cast<uintptr_t>(record->ExceptionAddress), record->ExceptionCode);
  Divert(*context, innermost_guard);
  return ExceptionContinueExecution;
}

#ifdef _WIN64

// Calls function(body) from a frame whose unwind information names the handler.
extern "C" void VelmoraCallUnderHandler(const Body& body, void (*function)(const Body&));
asm(R"(
  .text
  .globl VelmoraCallUnderHandler
  .seh_proc VelmoraCallUnderHandler
VelmoraCallUnderHandler:
  subq $40, %rsp
  .seh_stackalloc 40
  .seh_endprologue
  .seh_handler VelmoraOnFault, @except
  call *%rdx
  nop
  addq $40, %rsp
  ret
  .seh_endproc
)");

void CallUnderHandler(const Body& body, Guard&) {
  VelmoraCallUnderHandler(body, [](const Body& call) { call(); });
}

#else

[[gnu::noinline]] void CallUnderHandler(const Body& body, Guard& guard) {
  EXCEPTION_REGISTRATION_RECORD frame{};
  frame.Next = guard.outer_frames;
  frame.Handler = &VelmoraOnFault;
  guard.thread_block->ExceptionList = &frame;
  try {
    body();
  } catch (...) {
    guard.thread_block->ExceptionList = frame.Next;
    throw;
  }
  guard.thread_block->ExceptionList = frame.Next;
}

#endif

// Returns when the body has returned or faulted.
[[gnu::noipa]] void RunUntilFault(const Body& body, Guard& guard) {
  if (__builtin_setjmp(guard.resume_point) == 0) CallUnderHandler(body, guard);
}

std::optional<structured_exception> FaultOf(const Body& body) {
  Guard guard;
  RunUntilFault(body, guard);
  return guard.fault;
}

}  // namespace

void RunWithFaultTranslation(const Body& body) {
  if (const auto fault = FaultOf(body)) throw *fault;
}

bool TranslatesFaults() { return true; }

}  // namespace velmora
