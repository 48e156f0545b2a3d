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
// Its tests are named after it, by the brief name given below when the
// file's own name is too long for a test name that fits a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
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
    std::string brief;  // the name its tests carry
    std::string error;  // why the file could not be taken; empty when it was
    e2e::dialogue_case expected;
};

// The tests of a case carry its file's name, or this brief one where that
// name is longer than 20 characters: the tests' full names, under ctest,
// must fit a terminal (.ci/checks/15-test-names.sh).
std::string brief_name(const std::string& name) {
    static constexpr std::pair<std::string_view, std::string_view> briefs[] = {
        {"blank_lines_and_tabs_before_numbers", "blanks_and_tabs"},
        {"count_eleven_stops_before_reading_an_eleventh", "count_eleven"},
        {"count_ten_location_ten", "count_ten"},
        {"count_twelve_too_many", "count_twelve"},
        {"count_zero_still_reads_the_search_value", "count_zero_reads"},
        {"element_254_zeros_then_12", "element_254_zeros"},
        {"element_above_integer_range", "element_above_range"},
        {"element_based_with_another_closing_mark", "element_other_mark"},
        {"element_double_underscore", "element_underscores"},
        {"element_negative_exponent", "element_negative_exp"},
        {"element_sign_then_blank", "element_sign_blank"},
        {"end_of_input_after_blank_lines", "eof_after_blanks"},
        {"end_of_input_at_an_element", "eof_at_element"},
        {"end_of_input_at_the_count", "eof_at_count"},
        {"end_of_input_at_the_re_entry", "eof_at_re_entry"},
        {"end_of_input_at_the_recovery_character", "eof_at_recovery"},
        {"end_of_input_at_the_search_value", "eof_at_search_value"},
        {"form_feed_from_a_file", "form_feed_file"},
        {"form_feed_from_a_pipe", "form_feed_pipe"},
        {"malformed_element_session", "malformed_session"},
        {"malformed_element_session_from_a_file", "malformed_from_file"},
        {"negative_search_value", "negative_value"},
        {"not_found_beyond_the_stored_elements", "not_found_beyond"},
        {"search_value_254_zeros_then_12", "value_254_zeros"},
        {"search_value_negative_exponent", "value_negative_exp"},
        {"search_value_without_a_final_line_mark", "value_no_line_mark"},
        {"second_malformed_entry_reports_the_second_failure", "second_malformed"},
        {"several_elements_on_one_line", "elements_on_one_line"},
    };
    for (const auto& [file_name, brief] : briefs)
        if (file_name == name)
            return std::string(brief);
    return name;
}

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
            const std::string name = entry.path().stem().string();
            dialogue_case one{name, brief_name(name), parsed.error, {}};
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

class trace : public testing::TestWithParam<const dialogue_case*> {};

TEST_P(trace, GivesTheCaseRun) {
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
    Cases, trace, testing::ValuesIn(case_rows()),
    [](const testing::TestParamInfo<const dialogue_case*>& row) { return row.param->brief; });

// ---------------------------------------------------------------------------
// Each call of each kind, failed in turn.

struct fault_row {
    const dialogue_case* run;
    call_kind kind;
};

void PrintTo(const fault_row& row, std::ostream* out) {
    *out << row.run->name << ", " << faulty_platform::name_of(row.kind);
}

// Named <kind>/failing.EndsTheRun/<case>: the run ends with the failure
// its place raises, keeping what was written before it.
class failing : public testing::TestWithParam<fault_row> {};

TEST_P(failing, EndsTheRun) {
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

// The rows of one kind of call; each kind is instantiated below under its
// own name, which leads its tests' names.
std::vector<fault_row> fault_rows(call_kind kind) {
    std::vector<fault_row> rows;
    for (const dialogue_case& run : dialogue_cases())
        rows.push_back({&run, kind});
    return rows;
}

std::string case_of(const testing::TestParamInfo<fault_row>& row) {
    return row.param.run->brief;
}

static_assert(std::size(faulty_platform::all_call_kinds) == 5,
              "every kind of call has its instantiation below");
INSTANTIATE_TEST_SUITE_P(fgetc, failing, testing::ValuesIn(fault_rows(call_kind::fgetc)), case_of);
INSTANTIATE_TEST_SUITE_P(ungetc, failing, testing::ValuesIn(fault_rows(call_kind::ungetc)),
                         case_of);
INSTANTIATE_TEST_SUITE_P(fputc, failing, testing::ValuesIn(fault_rows(call_kind::fputc)), case_of);
INSTANTIATE_TEST_SUITE_P(fwrite, failing, testing::ValuesIn(fault_rows(call_kind::fwrite)),
                         case_of);
INSTANTIATE_TEST_SUITE_P(write_all, failing, testing::ValuesIn(fault_rows(call_kind::write_all)),
                         case_of);

}  // namespace
