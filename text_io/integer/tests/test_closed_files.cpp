// Closed means closed: once a file is closed, every operation on it, through
// any handle that still refers to its record, raises STATUS_ERROR with the
// message for a file that is not open, and closing it again changes
// nothing. The record here stands for a standard file reached through its
// fixed handle after the shut-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "failures/exception_data.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_type;

// One row of the table: the call to make on a closed file and the message its STATUS_ERROR must
// carry. The test loop hands each row the record's address, so a row needs no state of its own.
struct closed_case {
    const char* operation;
    std::function<void(file_type)> run;
    const char* message;  // of the STATUS_ERROR it raises
};

// The message tells which check refused the call: the one before reading, before writing or before
// closing.
constexpr const char* reading = "s-fileio:174";
constexpr const char* writing = "s-fileio:187";
constexpr const char* closing = "s-fileio:163";

// Calls that only look ahead or push back, such as nextc, ungetc and end_of_line, are refused with
// the reading message. Putting an empty string must raise too, though there is nothing to write,
// and terminate_line reports the closing message.
const closed_case closed_cases[] = {
    {"get of a character", [](file_type f) { text_io::get(f); }, reading},
    {"getc", [](file_type f) { text_io::getc(f); }, reading},
    {"nextc", [](file_type f) { text_io::nextc(f); }, reading},
    {"ungetc", [](file_type f) { text_io::ungetc('x', f); }, reading},
    {"skip_line", [](file_type f) { text_io::skip_line(f); }, reading},
    {"end_of_line", [](file_type f) { text_io::end_of_line(f); }, reading},
    {"end_of_file", [](file_type f) { text_io::end_of_file(f); }, reading},
    {"get_line into a pointer and size",
     [](file_type f) {
         char line[4];
         text_io::get_line(f, line, sizeof line);
     },
     reading},
    {"get_line into a span",
     [](file_type f) {
         char line[4];
         text_io::get_line(f, std::span<char>(line));
     },
     reading},
    {"integer get, width 0",
     [](file_type f) {
         // Without a width argument the read skips blanks and takes the longest literal; with
         // width 3 it takes a fixed field. Both ways in need the check, hence two rows.
         std::int32_t item = 0;
         text_io::integer_text_io::get(f, item);
     },
     reading},
    {"integer get, width 3",
     [](file_type f) {
         std::int32_t item = 0;
         text_io::integer_text_io::get(f, item, 3);
     },
     reading},
    {"64-bit get",
     [](file_type f) {
         std::int64_t item = 0;
         text_io::integer_io<std::int64_t>::get(f, item);
     },
     reading},
    {"put of a character", [](file_type f) { text_io::put(f, 'x'); }, writing},
    {"put of a string", [](file_type f) { text_io::put(f, "xy"); }, writing},
    {"put of an empty string", [](file_type f) { text_io::put(f, ""); }, writing},
    {"put_line", [](file_type f) { text_io::put_line(f, "xy"); }, writing},
    {"new_line", [](file_type f) { text_io::new_line(f); }, writing},
    {"putc", [](file_type f) { text_io::putc('x', f); }, writing},
    {"integer put", [](file_type f) { text_io::integer_text_io::put(f, 7); }, writing},
    {"64-bit put", [](file_type f) { text_io::integer_io<std::int64_t>::put(f, 7); }, writing},
    {"terminate_line", [](file_type f) { text_io::terminate_line(f); }, closing},
    {"close again",
     [](file_type f) {
         // close sets the pointer variable it is given to null, so it gets a local one.
         text_io::file_io::AFCB* handle = f;
         text_io::file_io::close(handle);
     },
     closing},
};

TEST(ClosedFiles, AllRaiseStatusErrorTouchingNothing) {
    for (const closed_case& row : closed_cases) {
        SCOPED_TRACE(row.operation);
        // Each operation runs in both modes, one of which does not suit a read or a write. On an
        // open file that mismatch would be a MODE_ERROR, so expecting STATUS_ERROR both times
        // shows that the open check comes first.
        for (const auto mode : {text_io::file_mode::IN_FILE, text_io::file_mode::OUT_FILE}) {
            // For an input file, "12\n" holds a valid number, so a read that slipped past the
            // check would succeed and show up.
            text_file closed(mode, "12\n");
            text_file other(text_io::file_mode::OUT_FILE);
            // A second open file stays in the chain, so a repeated close that unlinked something
            // again would disturb it.
            text_io::file_io::chain_file(&other.record);
            text_io::file_io::chain_file(&closed.record);
            text_io::file_io::AFCB* handle = &closed.record;
            text_io::file_io::close(handle);
            EXPECT_EQ(handle, nullptr);
            // Taken after the close, so that whatever the close itself did belongs to the
            // baseline.
            const text_io::count line_before = closed.record.line;
            const text_io::count col_before = closed.record.col;
            const std::string contents = closed.contents();

            // The record's address is passed because handle is now null, and a null file raises
            // the same error without the closed record being looked at.
            EXPECT_EQ(raised([&] { row.run(&closed.record); }),
                      failure(failures::STATUS_ERROR, row.message));
            // Nothing read, nothing written, no counter moved, and the
            // chain of open files as the close left it.
            EXPECT_EQ(closed.contents(), contents);
            EXPECT_EQ(closed.record.line, line_before);
            EXPECT_EQ(closed.record.col, col_before);
            // With the head at other and both its links null, other is the only file in the chain.
            EXPECT_EQ(text_io::file_io::open_files, &other.record);
            EXPECT_EQ(other.record.next_open, nullptr);
            EXPECT_EQ(other.record.prev_open, nullptr);

            // Both records end with this pass of the loop, so other must leave the global chain
            // first, or open_files would point to a dead record.
            text_io::file_io::AFCB* other_handle = &other.record;
            text_io::file_io::close(other_handle);
            EXPECT_EQ(text_io::file_io::open_files, nullptr);
        }
    }
}

TEST(ClosedFiles, FormsWithoutAFileRaiseTheSame) {
    text_file closed("12\n");
    text_io::file_io::chain_file(&closed.record);
    text_io::file_io::AFCB* handle = &closed.record;
    text_io::file_io::close(handle);
    // Installed after the close, the closed record is both current input and current output, so
    // the calls below reach it without naming a file.
    const current_file current_in(text_io::current_in, closed.handle());
    const current_file current_out(text_io::current_out, closed.handle());
    std::int32_t item = 0;
    EXPECT_EQ(raised([] { text_io::get(); }), failure(failures::STATUS_ERROR, reading));
    EXPECT_EQ(raised([&] { text_io::integer_text_io::get(item); }),
              failure(failures::STATUS_ERROR, reading));
    EXPECT_EQ(raised([] { text_io::put("xy"); }), failure(failures::STATUS_ERROR, writing));
    EXPECT_EQ(raised([] { text_io::integer_text_io::put(7); }), failure(failures::STATUS_ERROR, writing));
}

}  // namespace
