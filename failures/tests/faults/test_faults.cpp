// Processor faults become failures: each case faults for real in a child
// process with the fault handler installed, and the child writes on
// standard output what its handlers saw.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/faults.hpp"
#include "failures/end_of_run.hpp"
#include "faulting_operations.hpp"
#include "optimized_recursion.hpp"
#include "test_support/child_process.hpp"
#include "test_support/raised.hpp"
#include "test_support/sanitized_build.hpp"

namespace {

using failures::failure_of;
using test_support::child_result;

// Writes `label`, then the failure `taken` as "<full name> : <message>".
void print_taken(const char* label, const failures::failure& taken) {
    std::printf("%s%s\n", label, test_support::as_raised(taken).text().c_str());
}

// Runs `body` in a child process that starts as `main` does: fault handler
// first, then the run-time start-up (kinds, unhandled road). A failure that
// escapes `body` is written out and ends the child with status 3, so that
// it is not taken by the test framework's own handler in the child.
child_result run_with_fault_handler(const std::function<int()>& body) {
    return test_support::run_in_child([&] {
        failures::install_fault_handler();
        failures::start();
        try {
            return body();
        } catch (const failures::failure& escaped) {
            print_taken("escaped: ", escaped);
            return 3;
        }
    });
}

struct fault_case {
    const char* fault;  // also the test's name
    std::function<void()> cause;
    const char* taken_as;  // what a handler for all other kinds sees
};

const char* const stack_overflow = "stack overflow (or erroneous memory access)";

// A failing row shows its fault.
void PrintTo(const fault_case& row, std::ostream* out) { *out << row.fault; }

// Taken at the point of the fault, as its kind, with the fault's text.
class each_fault : public testing::TestWithParam<fault_case> {};

TEST_P(each_fault, IsTakenAsItsKind) {
    const fault_case& row = GetParam();
    const auto result = run_with_fault_handler([&] {
        try {
            row.cause();
            std::printf("no fault\n");
        } catch (const failures::any_other_failure& taken) {
            print_taken("", taken);
        }
        return 0;
    });
    EXPECT_EQ(result, (child_result{std::string(row.taken_as) + "\n", "", 0})) << row.fault;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, each_fault,
    testing::Values(
        fault_case{"IntegerDivisionByZero", [] { faulting::divide(1, 0); },
                   "CONSTRAINT_ERROR : FPE_INTDIV"},
        // The overflowing division traps exactly like a division by zero.
        fault_case{"MinIntDividedByMinusOne", [] { faulting::divide(INT_MIN, -1); },
                   "CONSTRAINT_ERROR : FPE_INTDIV"},
        fault_case{"RealDivisionByZero",
                   [] {
                       faulting::enable_real_division_trap();
                       faulting::divide_real(1.0, 0.0);
                   },
                   "CONSTRAINT_ERROR : FPE_FLTDIV"},
        fault_case{"ReadThroughNullPointer",
                   [] { faulting::read_at(faulting::null_pointer); },
                   "PROGRAM_ERROR : SEGV_MAPERR"},
        // Above the top of the stack: a wild pointer, not a stack overflow.
        fault_case{"ReadAboveTheStack", [] { faulting::read_at(faulting::kernel_address); },
                   "PROGRAM_ERROR : SEGV_MAPERR"},
        fault_case{"WriteToReadOnlyPage",
                   [] { faulting::write_at(faulting::read_only_page()); },
                   "PROGRAM_ERROR : SEGV_ACCERR"},
        fault_case{"ReadPastEndOfMappedFile",
                   [] { faulting::read_at(faulting::page_past_end_of_file()); },
                   "PROGRAM_ERROR : BUS_ADRERR"},
        fault_case{"UndefinedInstruction", [] { faulting::illegal_instruction(); },
                   "PROGRAM_ERROR : ILL_ILLOPN"},
        fault_case{"PrivilegedInstruction", [] { faulting::privileged_instruction(); },
                   "PROGRAM_ERROR : SI_KERNEL"},
        fault_case{"UnboundedRecursion", [] { faulting::recurse(0); },
                   "STORAGE_ERROR : stack overflow (or erroneous memory access)"}),
    [](const testing::TestParamInfo<fault_case>& row) { return std::string(row.param.fault); });

// A fault signal that a process sends is no fault of an instruction: it
// comes at an arbitrary point, where no failure can soundly be raised. It
// ends the run as the termination report does, and no handler sees it.
struct sent_signal {
    const char* sender;  // also the test's name
    void (*send)();
};

void PrintTo(const sent_signal& row, std::ostream* out) { *out << row.sender; }

class each_sent_signal : public testing::TestWithParam<sent_signal> {};

TEST_P(each_sent_signal, EndsTheRunUnhandled) {
    const auto result = run_with_fault_handler([] {
        try {
            GetParam().send();
            std::printf("went on\n");
        } catch (const failures::failure& taken) {
            print_taken("taken: ", taken);
        }
        return 0;
    });
    EXPECT_EQ(result, (child_result{"", "\nraised PROGRAM_ERROR : unhandled signal\n", 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Senders, each_sent_signal,
    testing::Values(sent_signal{"raise", [] { faulting::send_illegal_instruction_signal(); }},
                    sent_signal{"kill", [] { ::kill(::getpid(), SIGSEGV); }},
                    sent_signal{"sigqueue", [] { ::sigqueue(::getpid(), SIGBUS, sigval{}); }},
                    sent_signal{"tgkill",
                                [] { ::tgkill(::getpid(), ::gettid(), SIGFPE); }}),
    [](const testing::TestParamInfo<sent_signal>& row) { return std::string(row.param.sender); });

// Whether the byte at `address` can be read, found without touching it: a
// write from there into a pipe fails with EFAULT when it cannot.
bool readable(const void* address) {
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    const bool read = ::write(ends[1], address, 1) == 1;
    ::close(ends[0]);
    ::close(ends[1]);
    return read;
}

// Whether the calling thread's alternate signal stack has a page below it
// that cannot be touched, so that running past its end faults instead of
// overwriting what lies below; "guarded", or what is wrong.
const char* alternate_stack_guard() {
    stack_t alternate{};
    if (::sigaltstack(nullptr, &alternate) != 0 || (alternate.ss_flags & SS_DISABLE) != 0)
        return "no alternate stack";
    const auto* lowest = static_cast<const char*>(alternate.ss_sp);
    if (!readable(lowest) || !readable(lowest + alternate.ss_size - 1))
        return "the stack cannot be read";
    return readable(lowest - 1) ? "no guard page" : "guarded";
}

TEST(FaultHandling, EveryAlternateStackHasAGuardPageBelowIt) {
    const auto result = run_with_fault_handler([] {
        std::printf("main: %s\n", alternate_stack_guard());
        std::thread([] {
            failures::prepare_this_thread();
            std::printf("prepared thread: %s\n", alternate_stack_guard());
        }).join();
        return 0;
    });
    EXPECT_EQ(result, (child_result{"main: guarded\nprepared thread: guarded\n", "", 0}));
}

TEST(FaultHandling, DivisionByZeroHandledAndTheProgramGoesOn) {
    const auto result = run_with_fault_handler([] {
        // Twice: leaving the first fault's handler by a raise must not leave
        // the signal blocked, or the second fault would kill the process.
        for (int round = 1; round <= 2; ++round) {
            try {
                faulting::divide(1, 0);
                std::printf("no fault\n");
            } catch (const failure_of<failures::CONSTRAINT_ERROR>& taken) {
                print_taken("taken: ", taken);
            }
        }
        std::printf("7 / 2 = %d\n", faulting::divide(7, 2));
        return 0;
    });
    EXPECT_EQ(result, (child_result{"taken: CONSTRAINT_ERROR : FPE_INTDIV\n"
                                    "taken: CONSTRAINT_ERROR : FPE_INTDIV\n"
                                    "7 / 2 = 3\n",
                                    "", 0}));
}

TEST(FaultHandling, StackOverflowIsTakenAgainAfterItWasTakenOnce) {
    const auto result = run_with_fault_handler([] {
        // The second overflow needs the guard below the stack and the
        // alternate stack to work as before the first.
        for (int round = 1; round <= 2; ++round) {
            try {
                faulting::recurse(0);
                std::printf("no fault\n");
            } catch (const failure_of<failures::STORAGE_ERROR>& taken) {
                print_taken("taken: ", taken);
            }
        }
        std::printf("7 / 2 = %d\n", faulting::divide(7, 2));
        return 0;
    });
    EXPECT_EQ(result,
              (child_result{std::string("taken: STORAGE_ERROR : ") + stack_overflow + "\n" +
                                "taken: STORAGE_ERROR : " + stack_overflow + "\n" + "7 / 2 = 3\n",
                            "", 0}));
}

TEST(FaultHandling, FaultInAHandlerBodyGoesToTheEnclosingOne) {
    const auto result = run_with_fault_handler([] {
        try {
            try {
                faulting::divide(1, 0);
            } catch (const failure_of<failures::CONSTRAINT_ERROR>& taken) {
                print_taken("inner: ", taken);
                faulting::read_at(faulting::null_pointer);
                std::printf("no fault in the body\n");
            } catch (const failure_of<failures::PROGRAM_ERROR>& taken) {
                print_taken("sibling: ", taken);
            }
        } catch (const failure_of<failures::PROGRAM_ERROR>& taken) {
            print_taken("outer: ", taken);
        }
        // Both handlers have ended: no failure is being handled.
        std::printf("handled afterwards: %s\n",
                    failures::current_occurrence() == nullptr ? "none" : "some");
        return 0;
    });
    EXPECT_EQ(result, (child_result{"inner: CONSTRAINT_ERROR : FPE_INTDIV\n"
                                    "outer: PROGRAM_ERROR : SEGV_MAPERR\n"
                                    "handled afterwards: none\n",
                                    "", 0}));
}

// Operands the compiler cannot see, for the division below.
volatile int one = 1;
volatile int zero = 0;
volatile int quotient;

struct announce_clean_up {
    ~announce_clean_up() { std::printf("cleaned up\n"); }
};

// The fault happens in this function's own guarded statements, with a
// local object to clean up on the way to its own handler.
[[gnu::noinline]] void divide_under_own_handler() {
    try {
        const announce_clean_up local;
        quotient = one / zero;
        std::printf("no fault\n");
    } catch (const failure_of<failures::CONSTRAINT_ERROR>& taken) {
        print_taken("taken here: ", taken);
    }
}

TEST(FaultHandling, FaultInTheFunctionOfItsOwnHandler) {
#if defined(__clang__)
    // clang describes unwinding at calls only, so where this fault goes
    // depends on how the function is laid out (see failures/faults.hpp).
    GTEST_SKIP() << "clang cannot unwind from a faulting instruction to a handler in its "
                    "own function";
#endif
    const auto result = run_with_fault_handler([] {
        divide_under_own_handler();
        return 0;
    });
    EXPECT_EQ(result,
              (child_result{"cleaned up\ntaken here: CONSTRAINT_ERROR : FPE_INTDIV\n", "", 0}));
}

TEST(FaultHandling, FaultSignalsBlockedBeforehandAreUnblocked) {
    // As when the process was started with them blocked: the mask is
    // inherited. A blocked fault would end the process instead.
    const auto result = test_support::run_in_child([] {
        sigset_t faults;
        sigemptyset(&faults);
        sigaddset(&faults, SIGSEGV);
        sigaddset(&faults, SIGFPE);
        sigprocmask(SIG_BLOCK, &faults, nullptr);
        failures::install_fault_handler();
        for (const auto& fault : {std::function<void()>([] { faulting::divide(1, 0); }),
                                  std::function<void()>([] {
                                      faulting::read_at(faulting::null_pointer);
                                  })}) {
            try {
                fault();
            } catch (const failures::any_other_failure& taken) {
                print_taken("taken: ", taken);
            }
        }
        return 0;
    });
    EXPECT_EQ(result.out,
              "taken: CONSTRAINT_ERROR : FPE_INTDIV\n"
              "taken: PROGRAM_ERROR : SEGV_MAPERR\n");
    EXPECT_EQ(result.exit_status, 0) << "signal " << result.signal;
}

// A fault on a prepared thread, and what a handler there takes it as.
struct thread_fault {
    std::function<void()> cause;
    std::string taken_as;
};

// On a prepared worker thread, each of `worker_faults` in turn, twice: the
// thread's alternate stack and its signal mask serve again after a fault
// was taken. Then, once the worker has ended, `main_fault` on the main
// thread, whose own handling the worker left untouched. Each must be taken
// by the handler around it, on its own thread, as what its row says.
void expect_taken_where_they_happen(const std::vector<thread_fault>& worker_faults,
                                    const thread_fault& main_fault) {
    const auto result = run_with_fault_handler([&] {
        std::thread worker([&] {
            failures::prepare_this_thread();
            for (int round = 1; round <= 2; ++round) {
                for (const thread_fault& fault : worker_faults) {
                    try {
                        fault.cause();
                        std::printf("worker: no fault\n");
                    } catch (const failures::any_other_failure& taken) {
                        print_taken("worker: ", taken);
                    }
                }
            }
        });
        worker.join();
        try {
            main_fault.cause();
            std::printf("main: no fault\n");
        } catch (const failures::any_other_failure& taken) {
            print_taken("main: ", taken);
        }
        return 0;
    });
    std::string expected;
    for (int round = 1; round <= 2; ++round)
        for (const thread_fault& fault : worker_faults)
            expected += "worker: " + fault.taken_as + "\n";
    expected += "main: " + main_fault.taken_as + "\n";
    EXPECT_EQ(result, (child_result{expected, "", 0}));
}

const thread_fault null_read{[] { faulting::read_at(faulting::null_pointer); },
                             "PROGRAM_ERROR : SEGV_MAPERR"};
const thread_fault division{[] { faulting::divide(1, 0); }, "CONSTRAINT_ERROR : FPE_INTDIV"};
const thread_fault overflow{[] { faulting::recurse(0); },
                            std::string("STORAGE_ERROR : ") + stack_overflow};

TEST(FaultHandling, OnAPreparedThreadEachFaultIsTakenOnThatThread) {
    expect_taken_where_they_happen({null_read, division}, division);
}

TEST(FaultHandling, StackOverflowOnAPreparedThreadIsTakenThere) {
    if (test_support::thread_sanitized_build)
        GTEST_SKIP() << "the thread sanitizer's hooks at every function's entry and exit run on "
                        "the overflowed stack, inside its run-time or as clean-ups on the way "
                        "to the handler";
    // The overflow is the thread's own: its stack's top is the one the
    // thread noted, and so is the main thread's afterwards. The thread's
    // other faults are taken as before after an overflow.
    expect_taken_where_they_happen({overflow, null_read, division}, overflow);
}

TEST(FaultHandling, OptimizedPlainRecursionIsTakenByItsHandler) {
    const auto result = run_with_fault_handler([] {
        std::printf("self: %s\n", optimized::self_recursion().c_str());
        std::printf("mutual: %s\n", optimized::mutual_recursion().c_str());
        return 0;
    });
    EXPECT_EQ(result.out, std::string("self: ") + stack_overflow + "\nmutual: " + stack_overflow +
                              "\n");
    EXPECT_EQ(result.exit_status, 0) << "signal " << result.signal;
}

}  // namespace
