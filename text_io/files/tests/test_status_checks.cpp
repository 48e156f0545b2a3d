// The checks that open every operation: a null handle and a file of the
// wrong mode, each with its own kind and message, and nothing written or
// read when a check fails.
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "failures/exception_data.hpp"
#include "test_support/raised.hpp"
#include "test_support/text_file.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;
using text_io::file_mode;
using text_io::file_type;

// The modes a file is tried in, in the order of a row's expectations.
constexpr file_mode modes[] = {file_mode::IN_FILE, file_mode::INOUT_FILE, file_mode::OUT_FILE,
                               file_mode::APPEND_FILE};

// One row of the table: an operation, the failure it must raise for a null handle, and its outcome
// in each mode. A row ending {ok, ok, read_mode, read_mode} passes for IN_FILE and INOUT_FILE and
// raises MODE_ERROR for OUT_FILE and APPEND_FILE.
struct check_case {
    const char* name;
    std::function<void(file_type)> operation;
    raised_failure on_null;
    // Entry i belongs to modes[i], so reordering or extending `modes` means changing every row to
    // match.
    raised_failure in_each_mode[std::size(modes)];
};

TEST(StatusChecks, EachOperationChecksItsFileFirst) {
    const raised_failure ok = no_failure;
    // STATUS_ERROR comes with three different messages here, so comparing kind and message
    // together tells which check stopped the operation, not merely that one did.
    const raised_failure read_null = failure(failures::STATUS_ERROR, "s-fileio:174");
    const raised_failure read_mode = failure(failures::MODE_ERROR, "s-fileio:176");
    const raised_failure write_null = failure(failures::STATUS_ERROR, "s-fileio:187");
    const raised_failure write_mode = failure(failures::MODE_ERROR, "s-fileio:189");
    // The open check looks at the handle alone: its rows expect a failure for null and none in any
    // of the four modes.
    const raised_failure not_open = failure(failures::STATUS_ERROR, "s-fileio:163");
    const check_case cases[] = {
        {"check_read_status",
         [](file_type f) { text_io::file_io::check_read_status(f); },
         read_null,
         {ok, ok, read_mode, read_mode}},
        {"get", [](file_type f) { text_io::get(f); }, read_null, {ok, ok, read_mode, read_mode}},
        {"look_ahead",
         [](file_type f) {
             // The items passed in are only places to read into. A row judges what was raised,
             // never the value read.
             char item = '#';
             bool end_of_line = false;
             text_io::look_ahead(f, item, end_of_line);
         },
         read_null,
         {ok, ok, read_mode, read_mode}},
        {"get of a string",
         [](file_type f) {
             // One character long because the file holds just "x": a longer item would ask for
             // more than there is, and the modes expected to pass could fail for that reason
             // instead.
             char item[1] = {};
             text_io::get(f, item);
         },
         read_null,
         {ok, ok, read_mode, read_mode}},
        {"get_immediate",
         [](file_type f) {
             char item = '#';
             text_io::get_immediate(f, item);
         },
         read_null,
         {ok, ok, read_mode, read_mode}},
        {"get_immediate that never waits",
         [](file_type f) {
             char item = '#';
             bool available = false;
             text_io::get_immediate(f, item, available);
         },
         read_null,
         {ok, ok, read_mode, read_mode}},
        {"check_write_status",
         [](file_type f) { text_io::file_io::check_write_status(f); },
         write_null,
         {write_mode, ok, ok, ok}},
        {"put of a character",
         [](file_type f) { text_io::put(f, 'x'); },
         write_null,
         {write_mode, ok, ok, ok}},
        {"put of a string",
         [](file_type f) { text_io::put(f, "xy"); },
         write_null,
         {write_mode, ok, ok, ok}},
        {"put of an empty string",
         [](file_type f) { text_io::put(f, ""); },
         write_null,
         {write_mode, ok, ok, ok}},
        {"put_line",
         [](file_type f) { text_io::put_line(f, "xy"); },
         write_null,
         {write_mode, ok, ok, ok}},
        {"new_line",
         [](file_type f) { text_io::new_line(f); },
         write_null,
         {write_mode, ok, ok, ok}},
        {"check_file_open",
         [](file_type f) { text_io::file_io::check_file_open(f); },
         not_open,
         {ok, ok, ok, ok}},
        {"terminate_line",
         [](file_type f) { text_io::terminate_line(f); },
         not_open,
         {ok, ok, ok, ok}},
    };
    // The row that puts an empty string shows that the check runs even when there is nothing to
    // write.
    for (const check_case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(raised([&] { row.operation(nullptr); }), row.on_null);
        // Each mode gets a fresh file, so a character taken or written by one run cannot change
        // the outcome of the next.
        for (std::size_t which = 0; which < std::size(modes); ++which) {
            const file_mode mode = modes[which];
            const raised_failure& expected = row.in_each_mode[which];
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
            text_file file(mode, "x");
            file.record.col = 2;  // an open line, so terminate_line writes
            EXPECT_EQ(raised([&] { row.operation(file.handle()); }), expected);
            // A failed check comes before any platform call: nothing is
            // written and nothing read.
            if (expected != ok) {
                // The contents show that nothing was added, and the read after them that the
                // position is still at the start. That getc must give 'x' in the output modes too,
                // so it serves as a probe whatever the mode.
                EXPECT_EQ(file.contents(), "x");
                EXPECT_EQ(text_io::getc(file.handle()), 'x');
            }
        }
    }
}

// The forms that take no file must fail exactly as the table's forms do on a null handle, which
// ties them to the same checks. Modes are not tried again here.
TEST(StatusChecks, FormsWithoutAFileCheckCurrentFiles) {
    // Named objects, because both must last until the end of the test; an unnamed temporary would
    // be gone after its own statement.
    const current_file no_input(text_io::current_in, nullptr);
    const current_file no_output(text_io::current_out, nullptr);
    const raised_failure read_null = failure(failures::STATUS_ERROR, "s-fileio:174");
    const raised_failure write_null = failure(failures::STATUS_ERROR, "s-fileio:187");
    EXPECT_EQ(raised([] { text_io::get(); }), read_null);
    EXPECT_EQ(raised([] {
                  char item = '#';
                  bool flag = false;
                  text_io::look_ahead(item, flag);
              }),
              read_null);
    EXPECT_EQ(raised([] {
                  // The array selects the form that fills a string, as in the table's row.
                  char item[1] = {};
                  text_io::get(item);
              }),
              read_null);
    EXPECT_EQ(raised([] {
                  char item = '#';
                  text_io::get_immediate(item);
              }),
              read_null);
    EXPECT_EQ(raised([] {
                  char item = '#';
                  // The extra flag selects the form that never waits; it too must check the file
                  // before anything else.
                  bool available = false;
                  text_io::get_immediate(item, available);
              }),
              read_null);
    EXPECT_EQ(raised([] { text_io::put('x'); }), write_null);
    EXPECT_EQ(raised([] { text_io::put("xy"); }), write_null);
    EXPECT_EQ(raised([] { text_io::put_line("xy"); }), write_null);
    // Takes no item at all, yet it counts as output and so meets the write check.
    EXPECT_EQ(raised([] { text_io::new_line(); }), write_null);
}

}  // namespace
