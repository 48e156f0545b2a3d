// A completed dialogue takes nothing from the heap in the text and number
// layers: reads and writes work in fixed buffers of their own. The failure
// layer allocates one propagation record per raised failure, handled or
// not, and nothing else. Each row is a whole dialogue, started as `main`
// starts it, counted in a process of its own (see counted_dialogue_main.cpp).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "test_support/child_process.hpp"

namespace {

constexpr const char* prompts =
    "Enter number of test elements (0-10).\n"
    "Enter the test elements, one per line.\n";
constexpr const char* search_prompt = "Input value for which to search: \n";
constexpr const char* recovered =
    "' that you entered was not valid \n"
    " please re-enter  please continue on :\n";

struct counted_case {
    const char* name;
    const char* input;
    std::string expected_out;
    long raises;  // failures raised in the whole dialogue
};

void PrintTo(const counted_case& row, std::ostream* out) { *out << row.name; }

const counted_case rows[] = {
    // Nothing fails: nothing is raised.
    {"NothingRaised", "0\n5\n",
     std::string(prompts) + search_prompt + "Search value not found in list\n", 0},
    // The worked example. The read of element 3 loads nothing before x,
    // so its scan fails: a CONSTRAINT_ERROR inside the scanning, which get
    // turns into DATA_ERROR, a second raise. Both are handled.
    {"WorkedExample", "4\n12\n-3\nx\n7\n0\n7\n",
     std::string(prompts) + " value 'x" + recovered + search_prompt +
         "Search value found at location  3\n",
     2},
    // "1E" scans as 1 with loaded text left over: the end-of-field check
    // raises DATA_ERROR itself, the one raise. The recovery passes the
    // line mark and echoes the 5 of the next line; the element and the
    // search value come from the two lines after it.
    {"EndOfFieldCheckFails", "1\n1E\n5\n5\n5\n",
     std::string(prompts) + " value '5" + recovered + search_prompt +
         "Search value found at location  1\n",
     1},
    // Twelve announced: the position test at slot 11 raises
    // CONSTRAINT_ERROR, handled by ending the entry.
    {"TooManyElements", "12\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
     std::string(prompts) + " oops, too many elements \n" + search_prompt +
         "Search value not found in list\n",
     1},
};

class allocations : public testing::TestWithParam<counted_case> {};

TEST_P(allocations, OnePropagationRecordPerRaiseAndNothingElse) {
#ifdef HARDENING_SANITIZED
    GTEST_SKIP() << "a sanitizer's allocator owns the C allocator's entry points, so they "
                    "cannot be replaced to count";
#endif
    const counted_case& row = GetParam();
    test_support::child_options options;
    options.input = row.input;
    const test_support::child_result actual =
        test_support::run_program(COUNTED_DIALOGUE_PATH, {}, options);
    ASSERT_EQ(actual.signal, 0) << row.name << ", input \"" << row.input << "\"";
    EXPECT_EQ(actual.exit_status, 0) << row.name;
    EXPECT_EQ(actual.out, row.expected_out) << row.name;
    const std::string counted = "allocations " + std::to_string(row.raises) +
                                ", propagation records " + std::to_string(row.raises) + "\n";
    EXPECT_EQ(actual.err, counted) << row.name << ", input \"" << row.input << "\"";
}

INSTANTIATE_TEST_SUITE_P(Dialogues, allocations, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<counted_case>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
