// Processor faults become failures: each case faults for real in a child
// process with the fault handler installed, and the child writes on
// standard output what its handlers saw.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/faults.hpp"
#include "failures/runtime.hpp"
#include "faulting_operations.hpp"
#include "test_support/child_process.hpp"

namespace {

using failures::failure_of;
using failures::handler_body;

// Runs `body` in a child process that starts as `main` does: fault handler
// first, then the run-time start-up (kinds, unhandled road). A failure that
// escapes `body` is written out and ends the child with status 3, so that
// it is not taken by the test framework's own handler in the child.
test_support::child_result run_with_fault_handler(const std::function<int()>& body) {
    return test_support::run_in_child([&] {
        failures::install_fault_handler();
        failures::initialize();
        try {
            return body();
        } catch (failures::failure&) {
            const failures::exception_occurrence& current = failures::current_occurrence;
            std::printf("escaped: %s : %.*s\n", current.id->full_name, current.msg_length,
                        current.msg);
            return 3;
        }
    });
}

// Writes `label`, then the current occurrence as "<full name> : <message>".
void print_current(const char* label) {
    const failures::exception_occurrence& current = failures::current_occurrence;
    std::printf("%s%s : %.*s\n", label, current.id->full_name, current.msg_length, current.msg);
}

struct fault_case {
    const char* fault;  // also the test's name
    std::function<void()> cause;
    const char* taken_as;  // what a handler for all other kinds sees
};

const char* const stack_overflow = "stack overflow (or erroneous memory access)";

// A failing row shows its fault.
void PrintTo(const fault_case& row, std::ostream* out) { *out << row.fault; }

class each_fault : public testing::TestWithParam<fault_case> {};

TEST_P(each_fault, IsTakenAtThePointOfTheFaultAsItsKindWithTheFaultText) {
    const fault_case& row = GetParam();
    const auto result = run_with_fault_handler([&] {
        try {
            row.cause();
            std::printf("no fault\n");
        } catch (failures::any_other_failure& taken) {
            const handler_body body(taken);
            print_current("");
        }
        return 0;
    });
    EXPECT_EQ(result.out, std::string(row.taken_as) + "\n") << row.fault;
    EXPECT_EQ(result.err, "") << row.fault;
    EXPECT_EQ(result.exit_status, 0) << row.fault << ", signal " << result.signal;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, each_fault,
    testing::Values(
        fault_case{"IntegerDivisionByZero", [] { faulting::divide(1, 0); },
                   "CONSTRAINT_ERROR : FPE_INTDIV"},
        // The overflowing division traps exactly like a division by zero.
        fault_case{"MostNegativeIntegerDividedByMinusOne", [] { faulting::divide(INT_MIN, -1); },
                   "CONSTRAINT_ERROR : FPE_INTDIV"},
        fault_case{"RealDivisionByZeroWithTrapEnabled",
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
        fault_case{"SignalSentByTheProcess",
                   [] { faulting::send_illegal_instruction_signal(); },
                   "PROGRAM_ERROR : unhandled signal"},
        fault_case{"UnboundedRecursion", [] { faulting::recurse(0); },
                   "STORAGE_ERROR : stack overflow (or erroneous memory access)"}),
    [](const testing::TestParamInfo<fault_case>& row) { return std::string(row.param.fault); });

TEST(FaultHandling, DivisionByZeroIsTakenByAConstraintErrorHandlerAndTheProgramGoesOn) {
    const auto result = run_with_fault_handler([] {
        // Twice: leaving the first fault's handler by a raise must not leave
        // the signal blocked, or the second fault would kill the process.
        for (int round = 1; round <= 2; ++round) {
            try {
                faulting::divide(1, 0);
                std::printf("no fault\n");
            } catch (failure_of<failures::CONSTRAINT_ERROR>& taken) {
                const handler_body body(taken);
                print_current("taken: ");
            }
        }
        std::printf("7 / 2 = %d\n", faulting::divide(7, 2));
        return 0;
    });
    EXPECT_EQ(result.out,
              "taken: CONSTRAINT_ERROR : FPE_INTDIV\n"
              "taken: CONSTRAINT_ERROR : FPE_INTDIV\n"
              "7 / 2 = 3\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0) << "signal " << result.signal;
}

TEST(FaultHandling, StackOverflowIsTakenAgainAfterItWasTakenOnce) {
    const auto result = run_with_fault_handler([] {
        // The second overflow needs the guard below the stack and the
        // alternate stack to work as before the first.
        for (int round = 1; round <= 2; ++round) {
            try {
                faulting::recurse(0);
                std::printf("no fault\n");
            } catch (failure_of<failures::STORAGE_ERROR>& taken) {
                const handler_body body(taken);
                print_current("taken: ");
            }
        }
        std::printf("7 / 2 = %d\n", faulting::divide(7, 2));
        return 0;
    });
    EXPECT_EQ(result.out, std::string("taken: STORAGE_ERROR : ") + stack_overflow + "\n" +
                              "taken: STORAGE_ERROR : " + stack_overflow + "\n" + "7 / 2 = 3\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0) << "signal " << result.signal;
}

TEST(FaultHandling, FaultInsideAHandlerBodyGoesToTheEnclosingHandler) {
    const auto result = run_with_fault_handler([] {
        try {
            try {
                faulting::divide(1, 0);
            } catch (failure_of<failures::CONSTRAINT_ERROR>& taken) {
                const handler_body body(taken);
                print_current("inner: ");
                faulting::read_at(faulting::null_pointer);
                std::printf("no fault in the body\n");
            } catch (failure_of<failures::PROGRAM_ERROR>& taken) {
                const handler_body body(taken);
                print_current("sibling: ");
            }
        } catch (failure_of<failures::PROGRAM_ERROR>& taken) {
            {
                const handler_body body(taken);
                print_current("outer: ");
            }
            // Both handlers have ended: no failure is being handled.
            std::printf("handled afterwards: %s\n",
                        failures::current_occurrence.private_data == nullptr ? "none" : "some");
        }
        return 0;
    });
    EXPECT_EQ(result.out,
              "inner: CONSTRAINT_ERROR : FPE_INTDIV\n"
              "outer: PROGRAM_ERROR : SEGV_MAPERR\n"
              "handled afterwards: none\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0) << "signal " << result.signal;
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
    } catch (failure_of<failures::CONSTRAINT_ERROR>& taken) {
        const handler_body body(taken);
        print_current("taken here: ");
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
    EXPECT_EQ(result.out, "cleaned up\ntaken here: CONSTRAINT_ERROR : FPE_INTDIV\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0) << "signal " << result.signal;
}

struct unhandled_case {
    const char* fault;  // the fault program's argument, and the test's name
    const char* report;
};

void PrintTo(const unhandled_case& row, std::ostream* out) { *out << row.fault; }

class each_unhandled_fault : public testing::TestWithParam<unhandled_case> {};

TEST_P(each_unhandled_fault, EndsTheRunWithTheShutDownTheReportAndStatusOne) {
    const unhandled_case& row = GetParam();
    const auto result = test_support::run_program(FAULT_PROGRAM_PATH, {row.fault});
    // The shut-down runs before the report, on the alternate stack when
    // the fault exhausted the main one.
    EXPECT_EQ(result.out, "shut down\n") << row.fault;
    EXPECT_EQ(result.err, row.report) << row.fault;
    EXPECT_EQ(result.exit_status, 1) << row.fault << ", signal " << result.signal;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, each_unhandled_fault,
    testing::Values(unhandled_case{"divide", "\nraised CONSTRAINT_ERROR : FPE_INTDIV\n"},
                    unhandled_case{"null", "\nraised PROGRAM_ERROR : SEGV_MAPERR\n"},
                    unhandled_case{"recurse", "\nraised STORAGE_ERROR : stack overflow (or "
                                              "erroneous memory access)\n"}),
    [](const testing::TestParamInfo<unhandled_case>& row) { return std::string(row.param.fault); });

}  // namespace
