// A completed dialogue takes nothing from the heap in the text and number
// layers: reads and writes work in fixed buffers of their own. The failure
// layer allocates one propagation record per raised failure, handled or
// not, and nothing else. Each row is a whole dialogue, started as `main`
// starts it, counted in a process of its own (see counted_dialogue_main.cpp).
//
// How many failures a dialogue raises is fixed by what it handles, with one
// freedom: a literal that does not scan may raise the scanner's own
// CONSTRAINT_ERROR first, which get turns into its DATA_ERROR, or be
// reported as DATA_ERROR at once. A caller cannot tell the two apart, so a
// row allows both.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "test_support/child_process.hpp"
#include "test_support/sanitized_build.hpp"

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
    long handled;          // failures the dialogue's handlers take
    long failed_scans;     // reads among them whose literal does not scan
};

void PrintTo(const counted_case& row, std::ostream* out) { *out << row.name; }

const counted_case rows[] = {
    // Nothing fails: nothing is raised.
    {"NothingRaised", "0\n5\n",
     std::string(prompts) + search_prompt + "Search value not found in list\n", 0, 0},
    // The worked example. The read of element 3 loads nothing before x,
    // so its scan fails, and the DATA_ERROR is handled.
    {"WorkedExample", "4\n12\n-3\nx\n7\n0\n7\n",
     std::string(prompts) + " value 'x" + recovered + search_prompt +
         "Search value found at location  3\n",
     1, 1},
    // "1E" scans as 1 with loaded text left over: the end-of-field check
    // raises DATA_ERROR itself, the one raise. The recovery passes the
    // line mark and echoes the 5 of the next line; the element and the
    // search value come from the two lines after it.
    {"EndOfFieldCheckFails", "1\n1E\n5\n5\n5\n",
     std::string(prompts) + " value '5" + recovered + search_prompt +
         "Search value found at location  1\n",
     1, 0},
    // Twelve announced: the position test at slot 11 raises
    // CONSTRAINT_ERROR, handled by ending the entry.
    {"TooManyElements", "12\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
     std::string(prompts) + " oops, too many elements \n" + search_prompt +
         "Search value not found in list\n",
     1, 0},
};

// One allocation per raise, its propagation record, and nothing else.
class allocations : public testing::TestWithParam<counted_case> {};

TEST_P(allocations, OnePerRaise) {
    if (test_support::sanitized_build)
        GTEST_SKIP() << "a sanitizer's allocator owns the C allocator's entry points, so they "
                        "cannot be replaced to count";
    const counted_case& row = GetParam();
    test_support::child_options options;
    options.input = row.input;
    const test_support::child_result actual =
        test_support::run_program(COUNTED_DIALOGUE_PATH, {}, options);
    ASSERT_EQ(actual.signal, 0) << row.name << ", input \"" << row.input << "\"";
    EXPECT_EQ(actual.exit_status, 0) << row.name;
    EXPECT_EQ(actual.out, row.expected_out) << row.name;
    long allocations = -1;
    long records = -1;
    ASSERT_EQ(std::sscanf(actual.err.c_str(), "allocations %ld, propagation records %ld\n",
                          &allocations, &records),
              2)
        << row.name << ": " << actual.err;
    // Nothing but propagation records is taken from the heap.
    EXPECT_EQ(allocations, records) << row.name << ", input \"" << row.input << "\"";
    EXPECT_GE(records, row.handled) << row.name << ", input \"" << row.input << "\"";
    EXPECT_LE(records, row.handled + row.failed_scans)
        << row.name << ", input \"" << row.input << "\"";
    std::printf("%s: %ld allocations, %ld of them propagation records\n", row.name,
                allocations, records);
}

INSTANTIATE_TEST_SUITE_P(Dialogues, allocations, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<counted_case>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
