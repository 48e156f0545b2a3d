// The checks that open every operation: a null handle and a file of the
// wrong mode, each with its own kind and message, and nothing written or
// read when a check fails.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "failures/exception_data.hpp"
#include "text_file_fixtures.hpp"
#include "text_io/text_io.hpp"

namespace {

using file_io::file_mode;
using text_file_fixtures::current_file_guard;
using text_file_fixtures::failure_text;
using text_file_fixtures::raised;
using text_file_fixtures::scratch_file;
using text_io::file_type;

struct check_case {
    const char* name;
    std::function<void(file_type)> operation;
    std::string on_null;
    std::string on_in_file;
    std::string on_inout_file;
    std::string on_out_file;
    std::string on_append_file;
};

TEST(StatusChecks, EachOperationChecksItsFileFirst) {
    const std::string ok = "no failure";
    const std::string read_null = failure_text(failures::STATUS_ERROR, "s-fileio:174");
    const std::string read_mode = failure_text(failures::MODE_ERROR, "s-fileio:176");
    const std::string write_null = failure_text(failures::STATUS_ERROR, "s-fileio:187");
    const std::string write_mode = failure_text(failures::MODE_ERROR, "s-fileio:189");
    const std::string not_open = failure_text(failures::STATUS_ERROR, "s-fileio:163");
    const check_case cases[] = {
        {"check_read_status", [](file_type f) { file_io::check_read_status(f); }, read_null, ok, ok,
         read_mode, read_mode},
        {"get", [](file_type f) { text_io::get(f); }, read_null, ok, ok, read_mode, read_mode},
        {"check_write_status", [](file_type f) { file_io::check_write_status(f); }, write_null,
         write_mode, ok, ok, ok},
        {"put of a character", [](file_type f) { text_io::put(f, 'x'); }, write_null, write_mode,
         ok, ok, ok},
        {"put of a string", [](file_type f) { text_io::put(f, "xy"); }, write_null, write_mode, ok,
         ok, ok},
        {"put of an empty string", [](file_type f) { text_io::put(f, ""); }, write_null, write_mode,
         ok, ok, ok},
        {"put_line", [](file_type f) { text_io::put_line(f, "xy"); }, write_null, write_mode, ok,
         ok, ok},
        {"new_line", [](file_type f) { text_io::new_line(f); }, write_null, write_mode, ok, ok, ok},
        {"check_file_open", [](file_type f) { file_io::check_file_open(f); }, not_open, ok, ok, ok,
         ok},
        {"terminate_line", [](file_type f) { text_io::terminate_line(f); }, not_open, ok, ok, ok,
         ok},
    };
    for (const check_case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(raised([&] { row.operation(nullptr); }), row.on_null);
        const std::pair<file_mode, const std::string&> modes[] = {
            {file_mode::IN_FILE, row.on_in_file},
            {file_mode::INOUT_FILE, row.on_inout_file},
            {file_mode::OUT_FILE, row.on_out_file},
            {file_mode::APPEND_FILE, row.on_append_file},
        };
        for (const auto& [mode, expected] : modes) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
            scratch_file file(mode, "x");
            file.record.col = 2;  // an open line, so terminate_line writes
            EXPECT_EQ(raised([&] { row.operation(file.handle()); }), expected);
            // A failed check comes before any platform call: nothing is
            // written and nothing read.
            if (expected != ok) {
                EXPECT_EQ(file.contents(), "x");
                EXPECT_EQ(text_io::getc(file.handle()), 'x');
            }
        }
    }
}

TEST(StatusChecks, FormsWithoutAFileCheckTheCurrentFiles) {
    const current_file_guard no_input(text_io::current_in, nullptr);
    const current_file_guard no_output(text_io::current_out, nullptr);
    const std::string read_null = failure_text(failures::STATUS_ERROR, "s-fileio:174");
    const std::string write_null = failure_text(failures::STATUS_ERROR, "s-fileio:187");
    EXPECT_EQ(raised([] { text_io::get(); }), read_null);
    EXPECT_EQ(raised([] { text_io::put('x'); }), write_null);
    EXPECT_EQ(raised([] { text_io::put("xy"); }), write_null);
    EXPECT_EQ(raised([] { text_io::put_line("xy"); }), write_null);
    EXPECT_EQ(raised([] { text_io::new_line(); }), write_null);
}

}  // namespace
