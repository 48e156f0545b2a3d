// The termination report, formed and written through failures/src/
// unhandled.hpp with standard error captured at the platform seam, and the
// exit status. (The whole end of a run, as a program meets it, is tested
// through runtime::run in runtime/tests.)
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "failures/end_of_run.hpp"
#include "platform/stream.hpp"
#include "test_support/child_process.hpp"
#include "test_support/marked_text.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "unhandled.hpp"

namespace {

// Each row goes through the setter alone: a taken status must read back unchanged, and a refused
// one must raise CONSTRAINT_ERROR and leave the earlier status in force.
TEST(NormalEnd, SetExitStatusTakesExactlyTheValidStatuses) {
    // The platform keeps the low 8 bits: 256 would end with 0, -1 with 255.
    struct row {
        std::int32_t status;
        bool taken;
    };
    // Both ends of the range, the nearest value outside each end, and the two extremes of the
    // type, where a narrowing before the range check would show.
    constexpr row rows[] = {{0, true}, {255, true}, {-1, false}, {256, false},
                            {INT32_MIN, false}, {INT32_MAX, false}};
    for (const row& each : rows) {
        SCOPED_TRACE(each.status);
        // A known value that no row uses. After a refusal, reading back 7 proves that the refused
        // status was not stored, and that nothing is left over from the row before.
        failures::set_exit_status(7);
        const auto seen = test_support::raised([&] { failures::set_exit_status(each.status); });
        if (each.taken) {
            EXPECT_EQ(seen, test_support::no_failure);
            EXPECT_EQ(failures::exit_status(), each.status);
        } else {
            EXPECT_EQ(seen, test_support::failure(failures::CONSTRAINT_ERROR,
                                                  "set_exit_status: status outside 0 to 255"));
            EXPECT_EQ(failures::exit_status(), 7);
        }
    }
    // The status outlives this test, and the last row leaves it at 7, so it is put back to 0 for
    // whatever runs next in the process.
    failures::set_exit_status(0);
}

// ---------------------------------------------------------------------------
// The report itself, through failures/src/unhandled.hpp, with the writes to
// standard error captured at the platform seam.

std::vector<std::string> block_writes;

// A plain function, since its address goes into the table of platform calls; what it captures
// therefore lives at namespace scope. Each call adds one element, so a report written in two
// pieces would show as two elements. The text is built from pointer and size, which keeps NUL
// characters.
bool capture_write_all(runtime::platform::stream s, const void* data, std::size_t size) {
    if (s == runtime::platform::standard_error())
        block_writes.emplace_back(static_cast<const char*>(data), size);
    return true;
}

class Report : public ::testing::Test {
protected:
    // The captured writes outlive the fixture object, so without this a test would also see the
    // reports of the one before it.
    void SetUp() override { block_writes.clear(); }

    // Builds an occurrence without raising anything, so that the forming of the report is tested
    // apart from the handling of exceptions.
    static failures::exception_occurrence occurrence(failures::exception_id kind,
                                                     std::string_view message) {
        failures::exception_occurrence x;
        failures::set_exception_msg(x, kind, message);
        return x;
    }

    // GoogleTest makes a new fixture object for each test, so a test that replaces a call in this
    // table does not change it for the others.
    test_support::installed_platform_calls platform_calls_{{.write_all = &capture_write_all}};
};

TEST_F(Report, EachReportIsOneWriteOfTheWholeReport) {
    // Several runs that share one standard error (a pipe takes up to 4096
    // bytes in one piece) then never mix their reports.
    failures::write_termination_report(occurrence(&failures::CONSTRAINT_ERROR,
                                                  "use_seq_search:38 range check failed"));
    // The message "m" is absent from the text expected below: an abort has a fixed sentence in
    // place of name and message.
    failures::write_termination_report(occurrence(&failures::ABORT_SIGNAL, "m"));
    failures::write_termination_report(occurrence(&failures::DATA_ERROR, std::string(200, 'm')));
    EXPECT_EQ(block_writes,
              (std::vector<std::string>{
                  "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n",
                  "\nExecution terminated by abort of environment task\n",
                  "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : " + std::string(200, 'm') + "\n"}));
}

TEST_F(Report, CarriageReturnsAreLeftOutEveryOtherCharacterKept) {
    // The length of 9 is given because the text holds a NUL, where a view made from the bare
    // literal would stop. Two of the nine characters are carriage returns, so seven remain in the
    // report.
    failures::write_termination_report(
        occurrence(&failures::PROGRAM_ERROR, std::string_view("a\rb\nc\0d\xff\r", 9)));
    // An array rather than a pointer, so that sizeof counts past the inner NUL; the 1 taken off is
    // the literal's own terminator.
    constexpr char expected[] = "\nraised PROGRAM_ERROR : ab\nc\0d\xff\n";
    EXPECT_EQ(block_writes, (std::vector<std::string>{std::string(expected, sizeof expected - 1)}));
}

TEST_F(Report, AReportThatTheStreamRefusesIsLost) {
    // Nothing fails, and nothing is tried again.
    platform_calls_.calls().write_all = [](runtime::platform::stream, const void* data, std::size_t size) {
        // The text is noted before the refusal, so a second attempt would appear as a second
        // element.
        block_writes.emplace_back(static_cast<const char*>(data), size);
        return false;
    };
    // With an empty message the separator " : " goes too, and the line ends right after the name.
    failures::write_termination_report(occurrence(&failures::PROGRAM_ERROR, ""));
    EXPECT_EQ(block_writes, (std::vector<std::string>{"\nraised PROGRAM_ERROR\n"}));
}

TEST_F(Report, WhatAndWhereLineWhenAskedFor) {
    struct row {
        const char* shows;
        std::string_view name;
        std::int32_t line, col, position;
        std::string_view reason;
        std::string second_line;
    };
    // An empty name, a line of 0 and a position of 0 each stand for "not known", and the wording
    // follows from what is left. The last row has a file, line and column but no reason, and then
    // the whole second line is absent.
    const row rows[] = {
        {"a file", "data.txt", 3, 5, 0, "not a number", "not a number, at line 3, column 5 of \"data.txt\"\n"},
        {"a file with no name", "", 2, 1, 0, "end of input", "end of input, at line 2, column 1\n"},
        {"a file with no line", "notes.txt", 0, 0, 0, "cannot open the file: no such file",
         "cannot open the file: no such file, file \"notes.txt\"\n"},
        {"a string", "", 0, 0, 4, "unexpected 'x'", "unexpected 'x', at position 4 of the string\n"},
        {"no place", "", 0, 0, 0, "only blanks or nothing", "only blanks or nothing\n"},
        {"no reason", "data.txt", 3, 5, 0, "", ""},
    };
    // This setting outlives the test too. It is turned off again below, before the last check,
    // because the other tests expect reports without the second line.
    failures::set_report_what_and_where(true);
    for (const row& each : rows) {
        SCOPED_TRACE(each.shows);
        // SetUp runs once for the test, not once for each row.
        block_writes.clear();
        failures::exception_occurrence x = occurrence(&failures::DATA_ERROR, "a-tiinio:69");
        failures::what_and_where about;
        about.file_name = each.name;
        about.line = each.line;
        about.col = each.col;
        about.position = each.position;
        about.reason = each.reason;
        failures::set_what_and_where(x, about);
        failures::write_termination_report(x);
        EXPECT_EQ(block_writes,
                  (std::vector<std::string>{"\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:69\n" +
                                            each.second_line}));
    }
    // The largest of all: a message of 200, a name of 255, a reason of 100,
    // the largest line and column, in one write with nothing cut.
    block_writes.clear();
    failures::exception_occurrence x = occurrence(&failures::DATA_ERROR, std::string(200, 'm'));
    failures::what_and_where about;
    const std::string name(255, 'n');
    const std::string reason(failures::max_reason_length, 'r');
    about.file_name = name;
    about.line = INT32_MAX;
    about.col = INT32_MAX;
    about.reason = reason;
    failures::set_what_and_where(x, about);
    failures::write_termination_report(x);
    failures::set_report_what_and_where(false);
    EXPECT_EQ(block_writes,
              (std::vector<std::string>{"\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : " +
                                        std::string(200, 'm') + "\n" + reason +
                                        ", at line 2147483647, column 2147483647 of \"" + name +
                                        "\"\n"}));
}

TEST_F(Report, NoWhatAndWhereLineUnlessAskedFor) {
    failures::exception_occurrence x = occurrence(&failures::END_ERROR, "a-textio:409");
    // Name, line, column, position and reason, enough for a full second line; its absence from the
    // report can thus come only from the setting being off.
    failures::set_what_and_where(x, failures::what_and_where{"*stdin", 1, 1, 0, "end of input"});
    failures::write_termination_report(x);
    EXPECT_EQ(block_writes,
              (std::vector<std::string>{"\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n"}));
}

}  // namespace
