// Hostile input to the real program: huge runs of digits, blanks, line
// marks and form feeds, bytes outside the printable range, input that ends
// inside a literal. Each input is made while the test runs and fed through
// a pipe or a regular file as the case needs. Each run must give the
// dialogue's own answer, within bounds far above what a sound run needs:
// they guard against a hang or a blow-up, and say nothing about speed. The
// time and the peak memory of each run are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "measured_run.hpp"
#include "test_support/sanitized_build.hpp"
#include "test_support/visible_bytes.hpp"

namespace {

using measured_run::input_kind;
using measured_run::piece;
using test_support::visible;

const std::string program = USE_SEQ_SEARCH_PROGRAM;

// A sanitized build checks every memory access of an unoptimised program,
// which makes a read of a hundred million characters tens of times slower;
// its bound grows with it. The memory bound stays.
constexpr int time_limit_seconds = test_support::sanitized_build ? 60 : 20;
constexpr long memory_limit_kib = 64 * 1024;

constexpr const char* count_prompt = "Enter number of test elements (0-10).\n";
constexpr const char* entry_prompt = "Enter the test elements, one per line.\n";
constexpr const char* search_prompt = "Input value for which to search: \n";
constexpr const char* not_found = "Search value not found in list\n";
const std::string data_error = "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : ";
const std::string malformed = data_error + "a-tiinio:89 instantiated at a-inteio:18\n";

std::string recovered(char echoed) {
    return std::string(" value '") + echoed + "' that you entered was not valid \n" +
           " please re-enter  please continue on :\n";
}

struct hostile_case {
    const char* name;
    std::vector<piece> input;
    input_kind as;
    std::string expected_out;
    std::string expected_err;
    int expected_status;
};

void PrintTo(const hostile_case& row, std::ostream* out) { *out << row.name; }

// Runs a case, prints its figures and checks its answer and its bounds.
void expect_run(const hostile_case& row) {
    const measured_run::result actual =
        measured_run::run(program, row.input, row.as, time_limit_seconds);
    std::printf("hostile input %s: %zu bytes through a %s, %.2f s, peak RSS %.1f MiB\n",
                row.name, actual.input_bytes, row.as == input_kind::pipe ? "pipe" : "regular file",
                actual.seconds, static_cast<double>(actual.peak_rss_kib) / 1024.0);
    std::fflush(stdout);
    const std::string input = row.name + std::string(", input beginning \"") +
                              visible(measured_run::head_of(row.input, 48)) + "\"";
    ASSERT_FALSE(actual.timed_out) << input << ": still running after " << time_limit_seconds
                                   << " s";
    ASSERT_EQ(actual.signal, 0) << input;
    EXPECT_EQ(visible(actual.out), visible(row.expected_out)) << input;
    EXPECT_EQ(visible(actual.err), visible(row.expected_err)) << input;
    EXPECT_EQ(actual.exit_status, row.expected_status) << input;
    EXPECT_LT(actual.peak_rss_kib, memory_limit_kib) << input;
}

// Within the bounds of time and memory, the dialogue's own answer.
class hostile : public testing::TestWithParam<hostile_case> {};

TEST_P(hostile, StaysBoundedAndAnswers) { expect_run(GetParam()); }

constexpr std::size_t hundred_million = 100'000'000;
constexpr std::size_t ten_mebibytes = 10 * 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Inputs, hostile,
    testing::Values(
        // An element of a hundred million digits: the read takes them all
        // into its fixed buffer, which cannot hold the literal, so it is
        // malformed (DATA_ERROR, handled). The character at which the read
        // stopped is the line mark, so the recovery echoes the first
        // character of the next line and reads the element from the line
        // after it.
        hostile_case{"HugeElement",
                     {{"1\n"}, {"9", hundred_million}, {"\nx\n7\n7\n"}},
                     input_kind::pipe,
                     std::string(count_prompt) + entry_prompt + recovered('x') + search_prompt +
                         "Search value found at location  1\n",
                     "",
                     0},
        // The same literal as the search value: nothing handles it, and the
        // report shows the failure of the read.
        hostile_case{"HugeSearchValue",
                     {{"0\n"}, {"9", hundred_million}, {"\n"}},
                     input_kind::regular_file,
                     std::string(count_prompt) + entry_prompt + search_prompt,
                     malformed,
                     1},
        // A hundred million blanks, tabs and line marks before the count:
        // the initial skip passes over all of them.
        hostile_case{"HugeRunOfBlanks",
                     {{" \t\n", hundred_million / 3}, {"0\n5\n"}},
                     input_kind::pipe,
                     std::string(count_prompt) + entry_prompt + search_prompt + not_found,
                     "",
                     0},
        // Ten MiB of form feeds on one line before the count. In a regular
        // file each is a page mark, which the initial skip passes over.
        hostile_case{"FormFeedsFromAFile",
                     {{"\f", ten_mebibytes}, {"\n0\n5\n"}},
                     input_kind::regular_file,
                     std::string(count_prompt) + entry_prompt + search_prompt + not_found,
                     "",
                     0},
        // From a pipe a form feed is an ordinary character: the count's read
        // meets it where the number should begin.
        hostile_case{"FormFeedsFromAPipe",
                     {{"\f", ten_mebibytes}, {"\n0\n5\n"}},
                     input_kind::pipe,
                     count_prompt,
                     malformed,
                     1},
        // Input that ends inside a literal: the end of input is never
        // loaded, and the scan judges what was loaded. A based literal
        // without its closing mark, a sign alone and a final underscore are
        // not literals; an exponent mark and a sign with no digits leave
        // loaded text that the number did not use.
        hostile_case{"EndsInABasedLiteral",
                     {{"0\n16#F"}},
                     input_kind::pipe,
                     std::string(count_prompt) + entry_prompt + search_prompt,
                     malformed,
                     1},
        hostile_case{"EndsAfterASign",
                     {{"0\n-"}},
                     input_kind::pipe,
                     std::string(count_prompt) + entry_prompt + search_prompt,
                     malformed,
                     1},
        hostile_case{"EndsAfterUnderscore",
                     {{"0\n12_"}},
                     input_kind::regular_file,
                     std::string(count_prompt) + entry_prompt + search_prompt,
                     malformed,
                     1},
        hostile_case{"EndsInAnExponent",
                     {{"0\n1E+"}},
                     input_kind::pipe,
                     std::string(count_prompt) + entry_prompt + search_prompt,
                     data_error + "a-tigeau:59\n",
                     1},
        // As an element the malformed literal is handled, and the recovery's
        // character read meets the end of input.
        hostile_case{"EndsInAnElement",
                     {{"1\n16#F"}},
                     input_kind::pipe,
                     std::string(count_prompt) + entry_prompt,
                     "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n",
                     1}),
    [](const testing::TestParamInfo<hostile_case>& row) { return std::string(row.param.name); });

// Bytes that no literal starts with, NUL and 128 to 255 among them, each
// typed as an element: the read fails at the byte, and the recovery echoes
// it as the single byte it is, then takes the element from the next line.
// Ten bytes to a run, one per slot; the search value is the last element.
TEST(HostileBytes, NulAndBytesAbove127AreEchoedAsThemselves) {
    std::vector<unsigned char> bytes{0};
    for (int byte = 128; byte <= 255; ++byte)
        bytes.push_back(static_cast<unsigned char>(byte));
    for (std::size_t first = 0; first < bytes.size(); first += 10) {
        const std::size_t count = std::min<std::size_t>(10, bytes.size() - first);
        std::string input = std::to_string(count) + "\n";
        std::string expected = std::string(count_prompt) + entry_prompt;
        for (std::size_t slot = 0; slot < count; ++slot) {
            const char byte = static_cast<char>(bytes[first + slot]);
            input += std::string(1, byte) + "\n" + std::to_string(100 + slot) + "\n";
            expected += recovered(byte);
        }
        input += std::to_string(100 + count - 1) + "\n";
        const std::string location = count < 10 ? std::string(" ").append(std::to_string(count)) : "10";
        expected += std::string(search_prompt) + "Search value found at location " + location + "\n";
        const std::string name = "bytes from " + std::to_string(bytes[first]);
        expect_run({name.c_str(), {{input}}, input_kind::pipe, expected, "", 0});
        if (HasFailure())
            return;
    }
}

}  // namespace
