// The case-file format: what a case file says is exactly the bytes the
// runner gives and expects, and a file that says it unclearly is refused
// instead of being read as something else.
#include "case_file.hpp"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string with_sections(const std::string& stdin_lines) {
    return "status: 0\nstdin:\n" + stdin_lines + "stdout:\nstderr:\n";
}

struct bytes_case {
    const char* name;  // the test's
    const char* content_lines;
    std::string bytes;
};

// A row shows as its content lines. Without this the test framework would
// show the row's raw bytes, padding included, which nothing initialises.
void PrintTo(const bytes_case& c, std::ostream* out) { *out << c.content_lines; }

// Content lines give exactly these bytes, and the bytes render back as the
// same lines.
class content_lines : public testing::TestWithParam<bytes_case> {};

TEST_P(content_lines, give_these_bytes_both_ways) {
    const bytes_case& c = GetParam();
    const e2e::parse_result parsed = e2e::parse_case(with_sections(c.content_lines));
    ASSERT_TRUE(parsed.parsed) << c.content_lines << parsed.error;
    EXPECT_EQ(parsed.parsed->stdin_bytes, c.bytes) << c.content_lines;
    EXPECT_EQ(e2e::render_bytes(c.bytes), c.content_lines) << c.content_lines;
}

INSTANTIATE_TEST_SUITE_P(
    format, content_lines,
    testing::Values(bytes_case{"none", "", ""},
                    bytes_case{"two_lines", "|4$\n|12$\n", "4\n12\n"},
                    bytes_case{"empty_line", "|$\n", "\n"},
                    bytes_case{"blanks_kept", "| please re-enter $\n", " please re-enter \n"},
                    bytes_case{"no_line_mark", "|7&\n", "7"},
                    bytes_case{"dollar_inside", "|a$b$\n", "a$b\n"},
                    bytes_case{"escapes", "|\\f12$\n|\\r\\t\\\\$\n", "\f12\n\r\t\\\n"},
                    bytes_case{"hex_bytes", "|\\xE9\\x00&\n", std::string("\xE9\0", 2)}),
    [](const testing::TestParamInfo<bytes_case>& row) { return std::string(row.param.name); });

TEST(content_lines, repeat_a_character) {
    const e2e::parse_result parsed = e2e::parse_case(with_sections("|\\{254}012$\n"));
    ASSERT_TRUE(parsed.parsed) << parsed.error;
    EXPECT_EQ(parsed.parsed->stdin_bytes, std::string(254, '0') + "12\n");
}

TEST(settings, are_read) {
    const e2e::parse_result parsed = e2e::parse_case(
        "# a comment\ninput: file\noutput: full\nstatus: 1\nstdin:\nstdout:\n|x$\n"
        "# comments may stand between content lines\nstderr:\n|$\n|raised Y$\n");
    ASSERT_TRUE(parsed.parsed) << parsed.error;
    EXPECT_EQ(parsed.parsed->input_as, test_support::input_kind::regular_file);
    EXPECT_TRUE(parsed.parsed->output_refused);
    EXPECT_EQ(parsed.parsed->exit_status, 1);
    EXPECT_EQ(parsed.parsed->stdout_bytes, "x\n");
    EXPECT_EQ(parsed.parsed->stderr_bytes, "\nraised Y\n");
}

class refused_file : public testing::TestWithParam<const char*> {};

TEST_P(refused_file, is_an_error_with_its_line) {
    const e2e::parse_result parsed = e2e::parse_case(GetParam());
    EXPECT_FALSE(parsed.parsed) << GetParam();
    EXPECT_EQ(parsed.error.rfind("line ", 0), 0u) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    format, refused_file,
    testing::Values(
        // A trailing blank that an editor added after the line's end.
        "status: 0\nstdin:\n|4$ \nstdout:\nstderr:\n",
        // No end marker: a line mark or none would be a guess.
        "status: 0\nstdin:\n|4\nstdout:\nstderr:\n",
        "status: 0\nstdin:\n|\\q$\nstdout:\nstderr:\n",
        "status: 0\nstdin:\n|\\x4$\nstdout:\nstderr:\n",
        "status: 0\nstdin:\n|4\\$\nstdout:\nstderr:\n",
        "|4$\nstatus: 0\nstdin:\nstdout:\nstderr:\n",
        "stdin:\nstdout:\nstderr:\n",
        "status: 0\nstdin:\nstdout:\n",
        "status: 0\nstdin:\nstdout:\nstderr:\nstdout:\n",
        "status: 0\ninput: tty\nstdin:\nstdout:\nstderr:\n",
        "status: x\nstdin:\nstdout:\nstderr:\n",
        "status: 0\nstdin\nstdout:\nstderr:\n"));

}  // namespace
