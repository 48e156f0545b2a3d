// Output on text files: what reaches the stream, in how many block writes,
// and the counters afterwards; failed writes and the counting limit.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "failures/exception_data.hpp"
#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/marked_text.hpp"
#include "test_support/platform_calls.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_mode;
using text_io::count;
using text_io::file_type;

// One row runs `action` on a fresh output file. `written` is then the whole content of that file,
// and `line` and `col` are the counters counted up from 1 and 1; the page is expected to stay 1 in
// every row.
struct output_case {
    const char* name;
    std::function<void(file_type)> action;
    std::string written;
    // Sizes of the block writes in order. Character writes leave no entry here, so an empty list
    // means that the bytes went out one at a time or that there were none.
    std::vector<std::size_t> block_writes;
    count line;
    count col;
};

TEST(Output, WritesAndCountsAsEachOperationSays) {
    // Lengths on both sides of the 512-character block that put_line works in. The odd piece goes
    // first and the full block last, together with the line mark: 600 gives 600 - 512 = 88, then
    // 512 + 1 = 513; 513 gives 1, then 513; 512 has no odd piece and gives 513 alone.
    const std::string line_600 = marked_text(600);
    const std::string line_512 = marked_text(512);
    const std::string line_513 = marked_text(513);
    const output_case cases[] = {
        {"put 'a'", [](file_type f) { text_io::put(f, 'a'); }, "a", {}, 1, 2},
        {"put of LF as a character is a column",
         [](file_type f) { text_io::put(f, '\n'); }, "\n", {}, 1, 2},
        {"put of CR and byte 233 pass unchanged",
         [](file_type f) { text_io::put(f, '\r'); text_io::put(f, '\xe9'); }, "\r\xe9", {}, 1, 3},
        {"put \"abc\"", [](file_type f) { text_io::put(f, "abc"); }, "abc", {3}, 1, 4},
        {"put of an empty string", [](file_type f) { text_io::put(f, ""); }, "", {}, 1, 1},
        {"put of a string holding LF counts columns",
         [](file_type f) { text_io::put(f, "a\nb"); }, "a\nb", {3}, 1, 4},
        {"put of a string with byte 233", [](file_type f) { text_io::put(f, "\xe9\r"); },
         "\xe9\r", {2}, 1, 3},
        {"put \"abc\" then new_line",
         [](file_type f) { text_io::put(f, "abc"); text_io::new_line(f); }, "abc\n", {3}, 2, 1},
        {"new_line with spacing 3", [](file_type f) { text_io::new_line(f, 3); }, "\n\n\n", {}, 4,
         1},
        {"put_line of an empty string", [](file_type f) { text_io::put_line(f, ""); }, "\n", {1}, 2,
         1},
        {"put_line after a put",
         [](file_type f) { text_io::put(f, 'x'); text_io::put_line(f, "abc"); }, "xabc\n", {4}, 2,
         1},
        {"put_line of 512 characters: one write",
         [&](file_type f) { text_io::put_line(f, line_512); }, line_512 + "\n", {513}, 2, 1},
        {"put_line of 513 characters: two writes",
         [&](file_type f) { text_io::put_line(f, line_513); }, line_513 + "\n", {1, 513}, 2, 1},
        {"put_line of 600 characters: 88, then 512 and the mark",
         [&](file_type f) { text_io::put_line(f, line_600); }, line_600 + "\n", {88, 513}, 2, 1},
    };
    for (const output_case& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file(file_mode::OUT_FILE);
        {
            // The list of block writes is compared while the recording is still in place; the
            // block ends before contents() reads the file back.
            recording_platform seam;
            row.action(file.handle());
            EXPECT_EQ(recording_platform::state().block_writes, row.block_writes);
        }
        EXPECT_EQ(file.contents(), row.written);
        EXPECT_EQ(file.record.page, 1);
        EXPECT_EQ(file.record.line, row.line);
        EXPECT_EQ(file.record.col, row.col);
    }
}

TEST(Output, FormsWithoutAFileWriteCurrentOutput) {
    text_file file(file_mode::OUT_FILE);
    const current_file current(text_io::current_out, file.handle());
    text_io::put('>');
    text_io::put(" abc");
    text_io::new_line();
    text_io::put_line("de");
    text_io::new_line(2);
    // Four marks are written, one by new_line, one by put_line and two by new_line(2), which takes
    // the line from 1 to 5.
    EXPECT_EQ(file.contents(), "> abc\nde\n\n\n");
    EXPECT_EQ(file.record.line, 5);
    EXPECT_EQ(file.record.col, 1);
}

TEST(Output, SpacingBelowOneIsRefusedBeforeTheFileIsLookedAt) {
    text_file output(file_mode::OUT_FILE);
    text_file input(file_mode::IN_FILE);
    const raised_failure refused =
        failure(failures::CONSTRAINT_ERROR, "a-textio:901 explicit raise");
    // The rows are built outside `raised`, so positive_count has to hold 0 and negative values
    // without complaint; the refusal must come from new_line itself. The lowest value is spelled
    // as a subtraction because 2147483648 does not fit a 32-bit int.
    struct {
        const char* name;
        file_type file;
        text_io::positive_count spacing;
    } const cases[] = {
        {"spacing 0", output.handle(), 0},
        {"spacing -1", output.handle(), -1},
        {"spacing -2147483648", output.handle(), -2147483647 - 1},
        {"spacing 0 on a null handle", nullptr, 0},
        {"spacing 0 on an input file", input.handle(), 0},
    };
    // The null handle and the input file must give the very same failure as the good output file.
    // If new_line looked at the file before the spacing, those two rows would report something
    // else.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(raised([&] { text_io::new_line(row.file, row.spacing); }), refused);
    }
    {
        const current_file current(text_io::current_out, output.handle());
        EXPECT_EQ(raised([] { text_io::new_line(0); }), refused);
    }
    // Several refused calls have gone to this one file by now, and together they must have left no
    // mark and no counted line.
    EXPECT_EQ(output.contents(), "");
    EXPECT_EQ(output.record.line, 1);
}

struct write_failure_case {
    const char* name;
    // Takes the row's own file; a form without a file argument writes
    // current_out instead, and says so in `on_current_out`.
    std::function<void(file_type)> action;
    // Chooses which file is checked after the action: the shared `current` when true, the row's
    // own file when false.
    bool on_current_out;
    bool fail_fputc;
    // Number of the first block write that fails, counted from 1. With 2 the first write gets
    // through, and 0 is used in the rows where no block write is to fail.
    int fail_fwrite_from;
    raised_failure failure;
    std::string written;
    count line;
    count col;
};

// Each failed write is reported with the message that places it, and the
// counters show only what was written (put_line counts its line first).
TEST(Output, FailedWritesRaiseDeviceErrorAndKeepTheCounters) {
    text_file current(file_mode::OUT_FILE);
    const current_file guard(text_io::current_out, current.handle());
    const std::string line_600 = marked_text(600);
    const auto device = [](const char* message) {
        return failure(failures::DEVICE_ERROR, message);
    };
    const write_failure_case cases[] = {
        {"put of a character to a file", [](file_type f) { text_io::put(f, 'x'); }, false, true, 0,
         device("a-textio:1052"), "", 1, 5},
        {"put of a character to current_out", [](file_type) { text_io::put('x'); }, true, true, 0,
         device("a-textio:1069"), "", 1, 5},
        {"putc", [](file_type f) { text_io::putc('x', f); }, false, true, 0,
         device("a-textio:1194"), "", 1, 5},
        {"new_line", [](file_type f) { text_io::new_line(f, 2); }, false, true, 0,
         device("a-textio:1194"), "", 1, 5},
        {"put of a string", [](file_type f) { text_io::put(f, "abc"); }, false, false, 1,
         device("s-fileio:1083"), "", 1, 5},
        {"put of a string to current_out", [](file_type) { text_io::put("abc"); }, true, false, 1,
         device("s-fileio:1083"), "", 1, 5},
        {"put_line", [](file_type f) { text_io::put_line(f, "abc"); }, false, false, 1,
         device("s-fileio:1083"), "", 2, 5},
        {"put_line of 600, first write", [&](file_type f) { text_io::put_line(f, line_600); },
         false, false, 1, device("s-fileio:1083"), "", 1, 5},
        {"put_line of 600, second write", [&](file_type f) { text_io::put_line(f, line_600); },
         false, false, 2, device("s-fileio:1083"), line_600.substr(0, 88), 2, 5},
        {"write_buf", [](file_type f) { text_io::file_io::write_buf(f, "abc", 3); }, false, false, 1,
         device("s-fileio:1083"), "", 1, 5},
        {"write_buf of nothing cannot fail", [](file_type f) { text_io::file_io::write_buf(f, "", 0); },
         false, false, 1, no_failure, "", 1, 5},
        {"put of an empty string cannot fail", [](file_type f) { text_io::put(f, ""); }, false,
         false, 1, no_failure, "", 1, 5},
    };
    for (const write_failure_case& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file(file_mode::OUT_FILE);
        // Starting at 5 instead of 1 makes a wrong reset visible: a failed new_line or put_line
        // that still set the column to 1 would otherwise look the same as one that left it alone.
        file.record.col = 5;
        current.record.col = 5;
        raised_failure seen;
        {
            // The failures are switched on for the action alone, and the block ends before
            // contents() is called on the file.
            recording_platform seam;
            recording_platform::state().fail_fputc = row.fail_fputc;
            recording_platform::state().fail_fwrite_from = row.fail_fwrite_from;
            seen = raised([&] { row.action(file.handle()); });
        }
        EXPECT_EQ(seen, row.failure);
        text_file& used = row.on_current_out ? current : file;
        EXPECT_EQ(used.contents(), row.written);
        EXPECT_EQ(used.record.line, row.line);
        EXPECT_EQ(used.record.col, row.col);
    }
}

// Positions are given as page, line, column. `before` is forced into the record, since no test
// could write its way up to the limit.
struct limit_case {
    const char* name;
    position before;
    std::function<void(file_type)> action;
    raised_failure failure;
    std::string written;
    position after;
};

// A counter never wraps: the step that would pass 2147483647 fails and the
// counter keeps its value.
TEST(Output, CountersStopAtTheirLimit) {
    const raised_failure overflow =
        failure(failures::CONSTRAINT_ERROR, "a-textio overflow check failed");
    // Whether the text arrives depends on what comes first. put and new_line write and then count,
    // so the 8 characters are all in the file although the column did not move, not even by the 7
    // that would fit. new_line(2) counts mark by mark: the first takes the line to the limit, the
    // second is written and then fails, and the column keeps its 3. put_line counts first, so
    // nothing of "ab" is written.
    const limit_case cases[] = {
        {"col at the limit, put of a character", {1, 1, counter_limit},
         [](file_type f) { text_io::put(f, 'x'); }, overflow, "x", {1, 1, counter_limit}},
        {"col 7 below the limit, put of 7 characters", {1, 1, counter_limit - 7},
         [](file_type f) { text_io::put(f, "1234567"); }, no_failure, "1234567",
         {1, 1, counter_limit}},
        {"col 7 below the limit, put of 8 characters", {1, 1, counter_limit - 7},
         [](file_type f) { text_io::put(f, "12345678"); }, overflow, "12345678",
         {1, 1, counter_limit - 7}},
        {"line at the limit, new_line", {1, counter_limit, 1},
         [](file_type f) { text_io::new_line(f); }, overflow, "\n", {1, counter_limit, 1}},
        {"line one below the limit, new_line 2", {1, counter_limit - 1, 3},
         [](file_type f) { text_io::new_line(f, 2); }, overflow, "\n\n", {1, counter_limit, 3}},
        {"line at the limit, put_line", {1, counter_limit, 3},
         [](file_type f) { text_io::put_line(f, "ab"); }, overflow, "", {1, counter_limit, 3}},
    };
    for (const limit_case& row : cases) {
        SCOPED_TRACE(row.name);
        text_file file(file_mode::OUT_FILE);
        place_at(file.record, row.before);
        EXPECT_EQ(raised([&] { row.action(file.handle()); }), row.failure);
        EXPECT_EQ(file.contents(), row.written);
        EXPECT_EQ(position_of(file.record), row.after);
    }
}

// A pipe set non-blocking (as a parent process may leave standard output)
// whose reader is slow refuses writes for now, again and again: each write
// waits until the pipe has room and goes on with what it had not yet
// written. Every kind of platform write meets a full pipe: block writes
// (put of a string, put_line) shorter than a pipe page and longer than the
// pipe takes at once, and character writes (put of a character, new_line).
// Over standard output, unbuffered since start-up, and over a stream of
// one's own that was given a buffer: the C library drops what a buffer
// holds when its write is refused, so a record opened over a non-blocking
// descriptor keeps none. A stream whose descriptor became non-blocking
// only after the record was opened keeps its buffer; there the first
// refused write is reported, and what arrived is all that was written
// before it, with no gap.
TEST(Output, WritesToASlowNonBlockingPipeWaitAndLoseNothing) {
    enum class operation { put_string, put_character, new_line, put_line };
    struct piece {
        operation how;
        std::string text;
    };
    // The pieces are made once, before any child starts, so that all three rows write the same
    // text and are compared with the same `expected`.
    std::vector<piece> pieces;
    std::string expected;
    // The multipliers spread the lengths without a random source: rounds 0, 1 and 6 give
    // put_string 0, 1543 and 258 marked characters (6 * 1543 = 9258, less 9000). The number at the
    // head of the text helps to place a gap or a repeat.
    for (int number = 0; expected.size() < 1'200'000; ++number) {
        const std::string numbered = "line " + std::to_string(number) + ": ";
        const piece line[] = {
            {operation::put_string, numbered + marked_text(number * 1543 % 9000)},
            {operation::put_character, std::string(1, static_cast<char>('A' + number % 26))},
            {operation::new_line, "\n"},
            {operation::put_line, numbered + marked_text(number * 617 % 1500)},
        };
        for (const piece& each : line) {
            pieces.push_back(each);
            expected += each.text;
            // put_line adds its own mark, which is not in the piece's text. A new_line piece
            // already holds its "\n" there, so adding one for it too would count the mark twice.
            if (each.how == operation::put_line)
                expected += '\n';
        }
    }
    const auto write_pieces = [&](file_type file) {
        for (const piece& each : pieces) {
            switch (each.how) {
            case operation::put_string: text_io::put(file, each.text); break;
            case operation::put_character: text_io::put(file, each.text[0]); break;
            case operation::new_line: text_io::new_line(file); break;
            case operation::put_line: text_io::put_line(file, each.text); break;
            }
        }
    };

    enum class written_through { standard_output, own_stream, own_stream_blocking_when_opened };
    struct {
        const char* name;
        written_through file;
        // True when the whole text must arrive without a failure; false when a refused write must
        // be reported and the output cut short.
        bool completes;
    } const cases[] = {
        {"standard output", written_through::standard_output, true},
        {"a stream of one's own with a buffer", written_through::own_stream, true},
        {"a stream of one's own with a buffer, non-blocking once opened",
         written_through::own_stream_blocking_when_opened, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Descriptor 1 and its flags are changed here, and the standard files are opened anew, so
        // each row runs in a child process and the test program's own output is left alone. The
        // inner function's 0 or 1 comes back as `exit_status`.
        const child_result actual = run_in_child([&] {
            return through_slow_non_blocking_pipe(1, false, [&] {
                const raised_failure seen = raised([&] {
                    text_io::open_standard_files();
                    if (row.file == written_through::standard_output) {
                        write_pieces(text_io::standard_out);
                        return;
                    }
                    // The stream gets a duplicate, so that closing it leaves descriptor 1 open.
                    // Both descriptors still share one set of status flags, which is why the fcntl
                    // calls on 1 below also decide whether writes through `own` block. setvbuf has
                    // to come before any other use of the stream.
                    std::FILE* const own = ::fdopen(::dup(1), "w");
                    if (own == nullptr || std::setvbuf(own, nullptr, _IOFBF, BUFSIZ) != 0)
                        std::abort();
                    // `flags` is kept as found, so that setting it again after the record is made
                    // brings non-blocking mode back. In the row that never cleared it, that second
                    // call changes nothing.
                    const int flags = ::fcntl(1, F_GETFL);
                    if (row.file == written_through::own_stream_blocking_when_opened)
                        ::fcntl(1, F_SETFL, flags & ~O_NONBLOCK);
                    text_io::Text_AFCB record(own, file_mode::OUT_FILE);
                    ::fcntl(1, F_SETFL, flags);
                    write_pieces(&record);
                    std::fclose(own);
                });
                if (seen == no_failure)
                    return 0;
                // The failure travels to the parent as text on descriptor 2, because descriptor 1
                // is the pipe under test and anything extra there would spoil the comparison.
                write_all(2, seen.text());
                return 1;
            });
        });
        // The comparison stops at the end of the shorter text, so `differs` reaches the end of the
        // output exactly when the output is a beginning of `expected`. That alone would accept a
        // short output, hence the separate checks of the size.
        const auto [differs, _] = std::mismatch(actual.out.begin(), actual.out.end(),
                                                expected.begin(), expected.end());
        if (row.completes) {
            EXPECT_EQ(actual.err, "");
            EXPECT_EQ(actual.exit_status, 0) << "signal " << actual.signal;
            EXPECT_EQ(actual.out.size(), expected.size());
        } else {
            // Only the start of the message is checked, so the row does not depend on which of the
            // write operations happened to meet the full pipe.
            EXPECT_TRUE(actual.err.starts_with("RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR : "))
                << actual.err;
            EXPECT_EQ(actual.exit_status, 1) << "signal " << actual.signal;
            EXPECT_LT(actual.out.size(), expected.size());
        }
        // Holds for the failing row too: what arrived before the refused write must match from the
        // first byte, with nothing skipped or repeated.
        EXPECT_TRUE(differs == actual.out.end())
            << "first difference at byte " << differs - actual.out.begin();
    }
}

}  // namespace
