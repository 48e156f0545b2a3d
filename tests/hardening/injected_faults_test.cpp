// Every platform call of a dialogue, made to fail one at a time, over the
// dialogues of the end-to-end case files.
//
// Each case file's standard input is a dialogue. The cases whose platform
// works (standard input a pipe or a regular file, standard output captured)
// are taken; the two whose platform already fails, standard input closed
// and standard output refused, are left out, since one failure is all a run
// can show. For each case the trace model of the dialogue (dialogue_trace)
// lists the platform calls the run makes, and it must first give the case
// file's own output with no failing call.
//
// Then, for each kind of call that can fail (a read with the error
// indicator set, a refused push-back, a failed character write, a short
// block write, the termination report's write), the n-th call of that kind
// fails, for every n up to the number of such calls the trace makes, and
// one more (which fails nothing). Each run is the real dialogue, started as
// `main` starts it, in a process of its own. It must end with the
// DEVICE_ERROR that the failing call's place raises, standard output
// holding exactly what was written before the failure (an open line ended
// by the shut-down), and status 1. Only the shut-down's line mark and the
// report itself are different: a failure there cannot replace the failure
// that ends the run.
//
// The case files are read when this program starts, so a new case is
// fault-tested once the program has been built again and its tests listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case_file.hpp"
#include "dialogue_trace.hpp"
#include "test_support/child_process.hpp"

namespace {

using faulty_platform::call_kind;
using hardening::dialogue_trace;
using hardening::outcome;
using hardening::platform_call;

struct dialogue_case {
    std::string name;   // the case file's name without ".case"
    std::string error;  // why the file could not be taken; empty when it was
    e2e::dialogue_case expected;
};

// The case files of the platform that works, sorted by name; also a file
// that does not parse, so that its test says so.
const std::vector<dialogue_case>& dialogue_cases() {
    static const std::vector<dialogue_case> cases = [] {
        std::vector<dialogue_case> found;
        for (const auto& entry : std::filesystem::directory_iterator(E2E_CASES_DIR)) {
            if (entry.path().extension() != ".case")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            const e2e::parse_result parsed = e2e::parse_case(text.str());
            dialogue_case one{entry.path().stem().string(), parsed.error, {}};
            if (parsed.parsed) {
                if (parsed.parsed->input_as == test_support::input_kind::closed ||
                    parsed.parsed->output_refused)
                    continue;
                one.expected = *parsed.parsed;
            }
            found.push_back(std::move(one));
        }
        std::sort(found.begin(), found.end(),
                  [](const dialogue_case& a, const dialogue_case& b) { return a.name < b.name; });
        return found;
    }();
    return cases;
}

dialogue_trace trace_of(const dialogue_case& run) {
    return hardening::search_dialogue(
        run.expected.stdin_bytes,
        run.expected.input_as == test_support::input_kind::regular_file);
}

// ---------------------------------------------------------------------------
// The model against the case files: with no failing call it gives what the
// case file expects, so every faulted expectation below rests on a trace
// of that very run.

class each_case : public testing::TestWithParam<const dialogue_case*> {};

TEST_P(each_case, TheTraceGivesTheCaseFilesRun) {
    const dialogue_case& run = *GetParam();
    ASSERT_EQ(run.error, "") << run.name;
    const outcome modelled = trace_of(run).unfaulted();
    EXPECT_EQ(e2e::render_bytes(modelled.out), e2e::render_bytes(run.expected.stdout_bytes));
    EXPECT_EQ(e2e::render_bytes(modelled.err), e2e::render_bytes(run.expected.stderr_bytes));
    EXPECT_EQ(modelled.exit_status, run.expected.exit_status);
}

std::vector<const dialogue_case*> case_rows() {
    std::vector<const dialogue_case*> rows;
    for (const dialogue_case& run : dialogue_cases())
        rows.push_back(&run);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, each_case, testing::ValuesIn(case_rows()),
    [](const testing::TestParamInfo<const dialogue_case*>& row) { return row.param->name; });

// ---------------------------------------------------------------------------
// Each call of each kind, failed in turn.

struct fault_row {
    const dialogue_case* run;
    call_kind kind;
};

void PrintTo(const fault_row& row, std::ostream* out) {
    *out << row.run->name << ", " << faulty_platform::name_of(row.kind);
}

class each_call : public testing::TestWithParam<fault_row> {};

TEST_P(each_call, FailingEndsTheRunWithItsPlaceAndKeepsWhatWasWritten) {
    const fault_row& row = GetParam();
    ASSERT_EQ(row.run->error, "") << row.run->name;
    const dialogue_trace trace = trace_of(*row.run);
    // A kind the run never calls (the report's write in a completed run,
    // the push-back when no literal is met) still gets its run with
    // nothing failed: the dialogue must make no such call either.
    const long calls = trace.count(row.kind);

    test_support::child_options options;
    options.input = trace.input();
    options.input_as = row.run->expected.input_as;
    const std::string kind_name(faulty_platform::name_of(row.kind));
    for (long nth = 1; nth <= calls + 1; ++nth) {
        // One past the last call fails nothing: then the dialogue made no
        // more calls of this kind than the trace says.
        const bool faulted = nth <= calls;
        const outcome expected =
            faulted ? trace.faulted_at(trace.index_of(row.kind, nth)) : trace.unfaulted();
        std::string where = row.run->name + ", " + kind_name + " #" + std::to_string(nth);
        if (faulted) {
            const platform_call& call = trace.calls()[trace.index_of(row.kind, nth)];
            where += std::string(" (") + call.step + "), its bytes:\n" +
                     e2e::render_bytes(call.bytes);
        } else {
            where += " (none made: no failure)";
        }

        const test_support::child_result actual = test_support::run_program(
            FAULT_DIALOGUE_PATH, {kind_name, std::to_string(nth)}, options);
        ASSERT_EQ(actual.signal, 0) << where;
        EXPECT_EQ(e2e::render_bytes(actual.out), e2e::render_bytes(expected.out)) << where;
        EXPECT_EQ(e2e::render_bytes(actual.err), e2e::render_bytes(expected.err)) << where;
        EXPECT_EQ(actual.exit_status, expected.exit_status) << where;
        if (testing::Test::HasFailure())
            return;  // the first failing call says it all; the rest would repeat it
    }
    if (calls == 0)
        std::printf("%s: no %s call made, and none modelled\n", row.run->name.c_str(),
                    kind_name.c_str());
    else
        std::printf("%s: %ld %s calls failed one at a time\n", row.run->name.c_str(), calls,
                    kind_name.c_str());
}

std::vector<fault_row> fault_rows() {
    std::vector<fault_row> rows;
    for (const dialogue_case& run : dialogue_cases())
        for (const call_kind kind : faulty_platform::all_call_kinds)
            rows.push_back({&run, kind});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Calls, each_call, testing::ValuesIn(fault_rows()),
                         [](const testing::TestParamInfo<fault_row>& row) {
                             return row.param.run->name + "_" +
                                    std::string(faulty_platform::name_of(row.param.kind));
                         });

}  // namespace
