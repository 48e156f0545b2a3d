// Every platform call of a dialogue, made to fail one at a time.
//
// For each kind of call that can fail (a read with the error indicator set,
// a refused push-back, a failed character write, a short block write, the
// termination report's write), the
// n-th call of that kind fails, for every n up to the number of such calls
// the dialogue makes, and one more (which fails nothing). Each run is the
// real dialogue, started as `main` starts it, in a process of its own. It
// must end with the DEVICE_ERROR that the failing call's place raises,
// standard output holding exactly what was written before the failure (an
// open line ended by the shut-down), and status 1. Only the shut-down's line
// mark and the report itself are different: a failure there cannot replace
// the failure that ends the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "dialogue_trace.hpp"
#include "test_support/child_process.hpp"

namespace {

using hardening::dialogue_trace;
using hardening::outcome;
using hardening::platform_call;
using faulty_platform::call_kind;

constexpr const char* data_error = "RUNTIME.IO_EXCEPTIONS.DATA_ERROR";
constexpr const char* malformed_literal = "a-tiinio:89 instantiated at a-inteio:18";

// The worked example: 4, 12, -3, x, 7, 0, 7. The read for element 3 meets
// x and fails; the recovery reads x, echoes it and reads 7 into slot 3; the
// search finds 7 at location 3.
dialogue_trace worked_example() {
    dialogue_trace run("4\n12\n-3\nx\n7\n0\n7\n");
    run.put("Enter number of test elements (0-10).");
    run.new_line();
    run.get_integer();  // 4
    run.put("Enter the test elements, one per line.");
    run.new_line();
    run.get_integer();  // 12
    run.get_integer();  // -3
    run.get_integer();  // meets x: DATA_ERROR, handled
    const char dummy = run.get_char();
    run.put(" value '");
    run.put_char(dummy);
    run.put_line("' that you entered was not valid ");
    run.put(" please re-enter ");
    run.get_integer();  // 7
    run.put_line(" please continue on :");
    run.get_integer();  // 0
    run.put("Input value for which to search: ");
    run.new_line();
    run.get_integer();  // 7
    run.put("Search value found at location ");
    run.put(" 3");  // the location in a field of width 2
    run.new_line();
    run.end_normally();
    return run;
}

// A recovery that fails: for one element the line abc. The recovery echoes
// a; the re-entry read meets b and fails, which nothing handles. The
// shut-down ends the open line " please re-enter " before the report.
dialogue_trace failed_recovery() {
    dialogue_trace run("1\nabc\n");
    run.put("Enter number of test elements (0-10).");
    run.new_line();
    run.get_integer();  // 1
    run.put("Enter the test elements, one per line.");
    run.new_line();
    run.get_integer();  // meets a: DATA_ERROR, handled
    const char dummy = run.get_char();
    run.put(" value '");
    run.put_char(dummy);
    run.put_line("' that you entered was not valid ");
    run.put(" please re-enter ");
    run.get_integer();  // meets b: DATA_ERROR, not handled
    run.end_by_failure(data_error, malformed_literal);
    return run;
}

struct scenario {
    const char* name;
    dialogue_trace (*script)();
    outcome expected;  // with no failing call
};

const scenario scenarios[] = {
    {"worked_example", worked_example,
     {"Enter number of test elements (0-10).\n"
      "Enter the test elements, one per line.\n"
      " value 'x' that you entered was not valid \n"
      " please re-enter  please continue on :\n"
      "Input value for which to search: \n"
      "Search value found at location  3\n",
      "", 0}},
    {"failed_recovery", failed_recovery,
     {"Enter number of test elements (0-10).\n"
      "Enter the test elements, one per line.\n"
      " value 'a' that you entered was not valid \n"
      " please re-enter \n",
      std::string("\nraised ") + data_error + " : " + malformed_literal + "\n", 1}},
};

std::string hex_escape(unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    return {'\\', 'x', digits[byte / 16], digits[byte % 16]};
}

// The bytes with line marks and other invisible ones escaped, so that a
// failing row shows them.
std::string shown(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        if (c == '\n')
            text += "\\n";
        else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            text += hex_escape(static_cast<unsigned char>(c));
        else
            text += c;
    }
    return text;
}

// The scripts stand for the dialogue as it is meant to run: with no
// failing call they give the run's known output, so every faulted
// expectation below rests on a trace of that run.
TEST(InjectedFaults, TheScriptsGiveTheKnownRuns) {
    for (const scenario& run : scenarios) {
        const outcome modelled = run.script().unfaulted();
        EXPECT_EQ(modelled.out, run.expected.out) << run.name;
        EXPECT_EQ(modelled.err, run.expected.err) << run.name;
        EXPECT_EQ(modelled.exit_status, run.expected.exit_status) << run.name;
    }
}

struct fault_row {
    const scenario* run;
    call_kind kind;
};

void PrintTo(const fault_row& row, std::ostream* out) {
    *out << row.run->name << ", " << faulty_platform::name_of(row.kind);
}

class each_call : public testing::TestWithParam<fault_row> {};

TEST_P(each_call, FailingEndsTheRunWithItsPlaceAndKeepsWhatWasWritten) {
    const fault_row& row = GetParam();
    const dialogue_trace trace = row.run->script();
    const long calls = trace.count(row.kind);
    // The dialogue makes every kind of call at least once.
    ASSERT_GT(calls, 0) << row.run->name;

    test_support::child_options options;
    options.input = trace.input();
    const std::string kind_name(faulty_platform::name_of(row.kind));
    for (long nth = 1; nth <= calls + 1; ++nth) {
        // One past the last call fails nothing: then the dialogue made no
        // more calls of this kind than the trace says.
        const bool faulted = nth <= calls;
        const outcome expected =
            faulted ? trace.faulted_at(trace.index_of(row.kind, nth)) : trace.unfaulted();
        std::string where = std::string(row.run->name) + ", input \"" + shown(trace.input()) +
                            "\", " + kind_name + " #" + std::to_string(nth);
        if (faulted) {
            const platform_call& call = trace.calls()[trace.index_of(row.kind, nth)];
            where += std::string(" (") + call.step + ", \"" + shown(call.bytes) + "\")";
        } else {
            where += " (none made: no failure)";
        }

        const test_support::child_result actual = test_support::run_program(
            FAULT_DIALOGUE_PATH, {kind_name, std::to_string(nth)}, options);
        ASSERT_EQ(actual.signal, 0) << where;
        EXPECT_EQ(shown(actual.out), shown(expected.out)) << where;
        EXPECT_EQ(shown(actual.err), shown(expected.err)) << where;
        EXPECT_EQ(actual.exit_status, expected.exit_status) << where;
        if (testing::Test::HasFailure())
            return;  // the first failing call says it all; the rest would repeat it
    }
    std::printf("%s: %ld %s calls failed one at a time\n", row.run->name, calls,
                kind_name.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, each_call,
    testing::Values(fault_row{&scenarios[0], call_kind::fgetc},
                    fault_row{&scenarios[0], call_kind::ungetc},
                    fault_row{&scenarios[0], call_kind::fputc},
                    fault_row{&scenarios[0], call_kind::fwrite},
                    fault_row{&scenarios[1], call_kind::fgetc},
                    fault_row{&scenarios[1], call_kind::ungetc},
                    fault_row{&scenarios[1], call_kind::fputc},
                    fault_row{&scenarios[1], call_kind::fwrite},
                    fault_row{&scenarios[1], call_kind::write_all}),
    [](const testing::TestParamInfo<fault_row>& row) {
        return std::string(row.param.run->name) + "_" +
               std::string(faulty_platform::name_of(row.param.kind));
    });

}  // namespace
