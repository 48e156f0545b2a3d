// The three standard files after start-up, run in child processes whose
// standard streams the test provides.
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "failures/end_of_run.hpp"
#include "failures/exception_data.hpp"
#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/raised.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;

const char* name_of(const text_io::file_io::AFCB* file) {
    if (file == nullptr)
        return "null";
    if (file == text_io::standard_in)
        return "in";
    if (file == text_io::standard_out)
        return "out";
    if (file == text_io::standard_err)
        return "err";
    return "other";
}

const char* stream_name(runtime::platform::stream stream) {
    return stream == stdin    ? "stdin"
           : stream == stdout ? "stdout"
           : stream == stderr ? "stderr"
                              : "other";
}

std::string describe(const text_io::Text_AFCB& f) {
    const auto number = [](auto value) { return std::to_string(static_cast<long>(value)); };
    return "mode=" + number(f.mode) + " regular=" + number(f.is_regular_file) +
           " counters=" + number(f.page) + "," + number(f.line) + "," + number(f.col) + "," +
           number(f.line_length) + "," + number(f.page_length) +
           " stream=" + stream_name(f.stream) + "\n";
}

TEST(StandardFiles, StartUpSetsChainsAndCurrentFiles) {
    struct {
        input_kind input_as;
        const char* input_regular;
    } const cases[] = {{input_kind::pipe, "0"}, {input_kind::regular_file, "1"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "standard input regular: " << row.input_regular);
        child_options options;
        options.input_as = row.input_as;
        const auto result = run_in_child(
            [] {
                failures::start();
                text_io::open_standard_files();
                text_io::open_standard_files();  // a second start-up changes nothing
                std::string found = describe(text_io::standard_in_afcb) +
                                    describe(text_io::standard_out_afcb) +
                                    describe(text_io::standard_err_afcb) + "chain=";
                const text_io::file_io::AFCB* previous = nullptr;
                for (const text_io::file_io::AFCB* f = text_io::file_io::open_files; f != nullptr; f = f->next_open) {
                    found += name_of(f);
                    found += f->prev_open == previous ? " " : "(bad link) ";
                    previous = f;
                }
                found += std::string("current=") + name_of(text_io::current_in) + "," +
                         name_of(text_io::current_out) + "," + name_of(text_io::current_err) + "\n";
                write_all(2, found);
                return 0;
            },
            options);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  std::string("mode=0 regular=") + row.input_regular +
                      " counters=1,1,1,0,0 stream=stdin\n"
                      "mode=2 regular=0 counters=1,1,1,0,0 stream=stdout\n"
                      "mode=2 regular=0 counters=1,1,1,0,0 stream=stderr\n"
                      "chain=err out in current=in,out,err\n");
    }
}

// Standard error writes at once, and standard output (a pipe here, so it
// keeps what is written) is written out before it: the child leaves without
// the platform's flush at exit, and both have arrived all the same.
TEST(StandardFiles, ErrorAtOnceOutputFirst) {
    const auto result = run_in_child([] {
        text_io::open_standard_files();
        text_io::put("prompt: ");
        text_io::put(text_io::standard_err, 'w');
        text_io::put(text_io::standard_err, "arn");
        ::_exit(0);
        return 0;
    });
    EXPECT_EQ(result.out, "prompt: ");
    EXPECT_EQ(result.err, "warn");
}

// The regular-file test of start-up decides whether standard input has
// page marks.
TEST(StandardFiles, PageMarksOnlyFromARegularFile) {
    struct {
        input_kind input_as;
        const char* read;
    } const cases[] = {{input_kind::regular_file, "x page 2"}, {input_kind::pipe, "\f page 1"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "expected " << row.read);
        child_options options;
        options.input = "\fx";
        options.input_as = row.input_as;
        const auto result = run_in_child(
            [] {
                text_io::open_standard_files();
                const char c = text_io::get();
                const std::string page = std::to_string(text_io::standard_in->page);
                write_all(2, std::string(1, c) + " page " + page);
                return 0;
            },
            options);
        EXPECT_EQ(result.err, row.read);
    }
}

// Standard output on a device that takes no data (not a terminal, so it
// keeps what is written in its buffer): the write-out before the next
// write to standard error fails with the message of the first operation
// whose bytes the buffer held, as that operation would have failed had its
// bytes gone out at once; the bytes are forgotten, so nothing is left to
// fail again.
TEST(StandardFiles, WritesToAFullDeviceFail) {
    const auto device = [](const char* message) {
        return failure(failures::DEVICE_ERROR, message);
    };
    struct {
        const char* name;
        void (*action)();
        raised_failure failure;
        text_io::count col;
    } const cases[] = {
        {"put of a string", [] { text_io::put("abc"); }, device("s-fileio:1083"), 4},
        {"put_line", [] { text_io::put_line("abc"); }, device("s-fileio:1083"), 1},
        {"put of a character", [] { text_io::put('x'); }, device("a-textio:1069"), 2},
        {"put of a character to standard output", [] { text_io::put(text_io::standard_out, 'x'); },
         device("a-textio:1052"), 2},
        {"new_line", [] { text_io::new_line(); }, device("a-textio:1194"), 1},
        {"the first of two operations",
         [] {
             text_io::put('x');
             text_io::put_line("abc");
         },
         device("a-textio:1069"), 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        child_options options;
        options.out_path = "/dev/full";
        const auto result = run_in_child(
            [&] {
                text_io::open_standard_files();
                row.action();
                const raised_failure seen = raised([] { text_io::put(text_io::standard_err, ""); });
                const raised_failure again = raised([] { text_io::put(text_io::standard_err, ""); });
                write_all(2, seen.text() + " col " + std::to_string(text_io::standard_out->col) +
                                 ", then " + again.text());
                return 0;
            },
            options);
        EXPECT_EQ(result.err, row.failure.text() + " col " + std::to_string(row.col) +
                                  ", then no failure");
    }
}

}  // namespace
