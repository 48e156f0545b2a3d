// The fault handler: turns a processor fault into a failure raised at the
// point of the fault.
//
// The handler raises by leaving itself with a C++ throw. The unwinder walks
// from the handler through the signal frame that the kernel built (the
// return trampoline carries its own unwinding description) into the
// faulting code, so the search for a handler starts at the faulting
// instruction as if the failure had been raised there.
#include "failures/faults.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <ucontext.h>

#include "failures/raise.hpp"
#include "faults_table.hpp"
#include "signal_stacks.hpp"
#include "unhandled.hpp"

// The stack switch at the end of a run is announced to the address
// sanitizer, which otherwise takes the new stack for memory it knows
// nothing of.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define USE_SEQ_SEARCH_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define USE_SEQ_SEARCH_ADDRESS_SANITIZER 1
#endif
#if USE_SEQ_SEARCH_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

// The C library's record of the main stack's end at process start.
extern "C" void* __libc_stack_end;

namespace failures {
namespace {

// The handler runs on an alternate stack of the faulting thread, never on
// the faulting stack: when the fault is the exhaustion of that stack, there
// is no room left on it to run anything. What a fault sets going runs on
// the alternate stack until a handler takes the failure: the signal frame
// the kernel pushes (a few KiB with the wide vector registers saved), the
// raise and the unwinder's search, which walks the whole faulting stack but
// uses a fixed amount of its own, measured at about 8 KiB, 3.4 KiB of it
// the signal frame of a processor with 512-bit vector registers. When no
// handler takes the failure, the end of the run leaves the alternate stack
// for a stack of a thread's full size before the shut-down (see
// run_off_the_signal_stack): exit handlers may need any depth. 64 KiB
// leaves room for larger signal frames.
constexpr std::size_t alternate_stack_size = 64 * 1024;

// Below every stack this layer sets up lies one page that cannot be
// touched, so that running past the stack's end is a fault, not an
// overwrite of whatever lies below. A page is 4 KiB on this platform.
constexpr std::size_t guard_size = 4096;

// The main thread's alternate stack, mapped once, at the first
// installation. Mapped rather than static: a page of static data that
// cannot be touched would fault whatever walks the program's data, a leak
// checker's scan of it for one. Its pages cost nothing until a fault
// touches them.
void* main_alternate_stack = nullptr;

// The top (highest address, exclusive) of the calling thread's stack, noted
// when the thread was prepared; 0 on a thread that was not, where no fault
// is taken for a stack overflow.
thread_local std::uintptr_t stack_top = 0;

// How far below the stack pointer a stack access may fault: the red zone
// that a function may use without moving the stack pointer (128 bytes) and
// the pushes of a call or a prologue fit well within one page.
constexpr std::uintptr_t below_stack_pointer = 4096;

constexpr const char* stack_overflow_text = "stack overflow (or erroneous memory access)";

// The signals the handler takes: every signal by which this platform
// reports a processor fault. SIGTRAP (breakpoints, single steps) belongs to
// debuggers and is left alone.
constexpr int fault_signals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};

// A memory fault looks like a stack overflow when its address lies between
// one page below the interrupted stack pointer and the top of the faulting
// thread's stack. The stack grows down, and every access a function makes
// to its own frame lies at or above its stack pointer, or just below it
// (red zone, pushes). Everything from the stack pointer to the top is live
// stack, which does not fault; so a fault there means the stack pointer
// itself has gone past the end of the stack's reserve (its limit,
// RLIMIT_STACK) into the guard gap below it. A null or wild pointer lies elsewhere and stays a
// PROGRAM_ERROR. Example: with the stack pointer at 0x7ffc'1000'0040 after
// exhausting the reserve, a call faults on its push at 0x7ffc'1000'0038:
// STORAGE_ERROR; a read through a null pointer faults at 0: PROGRAM_ERROR.
bool looks_like_stack_overflow(std::uintptr_t address, std::uintptr_t stack_pointer) {
    const std::uintptr_t lowest =
        stack_pointer > below_stack_pointer ? stack_pointer - below_stack_pointer : 0;
    return address >= lowest && address < stack_top;
}

// A fault signal that a process sent (kill, sigqueue, tgkill, raise) comes
// with a code of 0 or below; the kernel gives each fault of an instruction
// a code above 0, SI_KERNEL included. One kernel code is no fault of an
// instruction either: a memory error found in the background
// (BUS_MCEERR_AO), which arrives at whatever the thread was doing.
bool at_an_arbitrary_point(int signal, const siginfo_t& info) {
    return info.si_code <= 0 || (signal == SIGBUS && info.si_code == BUS_MCEERR_AO);
}

void on_fault(int signal, siginfo_t* info, void* context) {
    fault_failure failure = fault_table(signal, info->si_code);
    // A sent signal stopped the program at an arbitrary point, inside the
    // allocator perhaps: no failure can be raised there, and the run ends
    // the way the termination report ends it, unless it is ending already.
    if (at_an_arbitrary_point(signal, *info)) {
        end_run_by_signal(*failure.kind, failure.text);
        return;
    }
    const auto& interrupted = *static_cast<const ucontext_t*>(context);
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const auto stack_pointer = static_cast<std::uintptr_t>(interrupted.uc_mcontext.gregs[REG_RSP]);
    if (failure.memory_access && looks_like_stack_overflow(address, stack_pointer))
        failure = {&STORAGE_ERROR, stack_overflow_text, true};

    // Leaving the handler by a raise skips the return through the signal
    // frame, which is what would have undone the platform's own record of
    // the handler: the mask that blocks this signal while its handler runs.
    // Undo it now, so that the next fault of the same kind, after a handler
    // has taken this one, reaches the handler again instead of killing the
    // process.
    pthread_sigmask(SIG_SETMASK, &interrupted.uc_sigmask, nullptr);
    raise_from_signal_handler(*failure.kind, failure.text);
}

void use_alternate_stack(void* base, std::size_t size) {
    stack_t alternate{};
    alternate.ss_sp = base;
    alternate.ss_size = size;
    alternate.ss_flags = 0;
    sigaltstack(&alternate, nullptr);
}

// A fault signal blocked in the thread's mask (inherited from whoever
// started the process or the thread) would not reach the handler: the
// kernel ends the process instead.
void unblock_fault_signals() {
    sigset_t faults;
    sigemptyset(&faults);
    for (int signal : fault_signals)
        sigaddset(&faults, signal);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
}

// A stack of `size` bytes with its guard page below it, mapped anew;
// gives its lowest usable byte, or null when no memory is left for it.
void* map_guarded_stack(std::size_t size) {
    void* mapped = ::mmap(nullptr, guard_size + size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // A stack whose guard cannot be set up is not used at all.
    if (::mprotect(mapped, guard_size, PROT_NONE) != 0) {
        ::munmap(mapped, guard_size + size);
        return nullptr;
    }
    return static_cast<std::byte*>(mapped) + guard_size;
}

// The alternate stack of a thread other than the main one: mapped when the
// thread is prepared, given back when the thread ends.
class thread_alternate_stack {
public:
    thread_alternate_stack() {
        base_ = map_guarded_stack(alternate_stack_size);
        if (base_ == nullptr)
            raise_failure(STORAGE_ERROR, "no memory for the alternate signal stack");
        use_alternate_stack(base_, alternate_stack_size);
    }
    ~thread_alternate_stack() {
        // The process exit ends the thread's objects too; should the thread
        // still run on this stack then, it stays, for the exit to finish on.
        stack_t current{};
        if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_ONSTACK) != 0)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        ::munmap(static_cast<std::byte*>(base_) - guard_size, guard_size + alternate_stack_size);
    }
    thread_alternate_stack(const thread_alternate_stack&) = delete;
    thread_alternate_stack& operator=(const thread_alternate_stack&) = delete;

private:
    void* base_ = nullptr;
};

// The top of the calling thread's stack, as the thread library records it.
std::uintptr_t this_thread_stack_top() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* low = nullptr;
    std::size_t size = 0;
    const int got = pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    return got == 0 ? reinterpret_cast<std::uintptr_t>(low) + size : 0;
}

}  // namespace

void install_fault_handler() {
    if (main_alternate_stack == nullptr)
        main_alternate_stack = map_guarded_stack(alternate_stack_size);
    // With no memory for it, the handler runs on the faulting stack: every
    // fault is taken but the exhaustion of the stack, which ends the
    // process.
    if (main_alternate_stack != nullptr)
        use_alternate_stack(main_alternate_stack, alternate_stack_size);
    // The C library records where the main stack ended when the process
    // started (only the arguments and the environment lie above it, and
    // they never fault); reading it costs nothing, where asking for the
    // stack's attributes would read the process's memory map with a dozen
    // allocations at every start.
    stack_top = reinterpret_cast<std::uintptr_t>(__libc_stack_end);

    struct sigaction action{};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : fault_signals)
        sigaction(signal, &action, nullptr);
    unblock_fault_signals();
}

void prepare_this_thread() {
    thread_local const thread_alternate_stack alternate;
    stack_top = this_thread_stack_top();
    unblock_fault_signals();
}

namespace {

// The size of a stack that the end of a run goes on on: the main thread's
// stack reserve, which is also the size every other thread's stack has
// unless its program chose another; 64 MiB when the reserve is unbounded.
std::size_t full_stack_size() {
    constexpr std::size_t unbounded = std::size_t{64} << 20;
    rlimit reserve{};
    if (::getrlimit(RLIMIT_STACK, &reserve) != 0 || reserve.rlim_cur == RLIM_INFINITY ||
        reserve.rlim_cur > unbounded)
        return unbounded;
    return std::max<std::size_t>(reserve.rlim_cur, alternate_stack_size);
}

// The step run_off_the_signal_stack goes on with, and its context. Only
// the thread that ends the run gets there, once.
void (*step_on_full_stack)() = nullptr;
ucontext_t on_full_stack;

void run_step() {
#if USE_SEQ_SEARCH_ADDRESS_SANITIZER
    __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
    step_on_full_stack();
}

bool on_the_alternate_stack() {
    stack_t current{};
    return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_ONSTACK) != 0;
}

}  // namespace

void run_off_the_signal_stack(void (*step)()) {
    const std::size_t size = full_stack_size();
    void* base = on_the_alternate_stack() ? map_guarded_stack(size) : nullptr;
    if (base != nullptr && ::getcontext(&on_full_stack) == 0) {
        on_full_stack.uc_stack.ss_sp = base;
        on_full_stack.uc_stack.ss_size = size;
        on_full_stack.uc_link = nullptr;
        step_on_full_stack = step;
        ::makecontext(&on_full_stack, &run_step, 0);
        // A stack overflow on the new stack is recognised as one.
        stack_top = reinterpret_cast<std::uintptr_t>(base) + size;
        // Nothing comes back to the stack left: the address sanitizer is
        // told so, and its record of this one is dropped.
#if USE_SEQ_SEARCH_ADDRESS_SANITIZER
        __sanitizer_start_switch_fiber(nullptr, base, size);
#endif
        ::setcontext(&on_full_stack);
    }
    // Not on the alternate stack, or no memory for another: the end goes on
    // where it stands.
    step();
    __builtin_unreachable();
}

}  // namespace failures
