// The run's end as a child process sees it: the shut-down closes
// the standard files, after a completed run and before the termination
// report of a failure that no handler takes.
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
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

void start_up() {
    failures::start();
    text_io::open_standard_files();
}

// What is left once the shut-down is over: no open file, no current file,
// and the standard files closed through their fixed handles too.
std::string state_after_shut_down() {
    const bool none_open = text_io::file_io::open_files == nullptr;
    const bool none_current = text_io::current_in == nullptr && text_io::current_out == nullptr &&
                              text_io::current_err == nullptr;
    const raised_failure put = raised([] { text_io::put('x'); });
    const raised_failure put_on_out = raised([] { text_io::put(text_io::standard_out, "x"); });
    const raised_failure get_on_in = raised([] { text_io::get(text_io::standard_in); });
    return std::string(none_open ? "chain empty" : "chain left") +
           (none_current ? ", no current file, put: " : ", current files left, put: ") +
           put.text() + ", put on standard_out: " + put_on_out.text() +
           ", get on standard_in: " + get_on_in.text() + "\n";
}

struct shut_down_case {
    const char* name;
    void (*writes)();
    std::string out;
    std::string err;
};

TEST(ShutDown, EndsAnOpenLastLineOnce) {
    const shut_down_case cases[] = {
        {"open last line", [] { text_io::put("abc"); }, "abc\n", ""},
        {"line ended by put_line", [] { text_io::put_line("abc"); }, "abc\n", ""},
        {"line ended by new_line", [] { text_io::put("abc"); text_io::new_line(); }, "abc\n", ""},
        {"nothing written", [] {}, "", ""},
        {"LF put as a character is an open column", [] { text_io::put('\n'); }, "\n\n", ""},
        {"open line on standard error", [] { text_io::put(text_io::standard_err, "e"); }, "",
         "e\n"},
        {"open lines on both", [] { text_io::put('o'); text_io::put(text_io::standard_err, 'e'); },
         "o\n", "e\n"},
    };
    const std::string after =
        "chain empty, no current file, put: RUNTIME.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:187"
        ", put on standard_out: RUNTIME.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:187"
        ", get on standard_in: RUNTIME.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:174\n";
    for (const shut_down_case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto result = run_in_child([&] {
            start_up();
            row.writes();
            failures::shut_down();
            failures::shut_down();  // runs once
            write_all(2, state_after_shut_down());
            return 0;
        });
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.out, row.out);
        EXPECT_EQ(result.err, row.err + after);
    }
}

// The shut-down leaves standard input where the run left it: the rest of
// the input is still there to read.
TEST(ShutDown, LeavesStandardInputAlone) {
    for (const input_kind input_as : {input_kind::pipe, input_kind::regular_file}) {
        SCOPED_TRACE(input_as == input_kind::pipe ? "pipe" : "regular file");
        child_options options;
        options.input = "xyz";
        options.input_as = input_as;
        const auto result = run_in_child(
            [] {
                start_up();
                std::string read(1, text_io::get());
                failures::shut_down();
                read += " then ";
                for (int c = std::fgetc(stdin); c != EOF; c = std::fgetc(stdin))
                    read += static_cast<char>(c);
                write_all(2, read);
                return 0;
            },
            options);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "x then yz");
    }
}

// A failure that no handler takes: the open line is ended, then the report
// is written, then the process ends with status 1. With standard error
// joined to standard output the order shows.
TEST(ShutDown, EndsTheLineBeforeTheTerminationReport) {
    const std::string report = "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n";
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "standard error joined to standard output" : "separate streams");
        const auto result = run_in_child([=] {
            if (joined)
                ::dup2(1, 2);
            start_up();
            text_io::put("abc");
            // Nothing may take the failure; a function that lets no
            // failure out makes sure no handler of the test's own does.
            [&]() noexcept { text_io::get(); }();
            return 0;
        });
        EXPECT_EQ(result.exit_status, 1);
        if (joined) {
            EXPECT_EQ(result.out, "abc\n" + report);
        } else {
            EXPECT_EQ(result.out, "abc\n");
            EXPECT_EQ(result.err, report);
        }
    }
}

// A child that fork makes inherits copies of the buffers that standard
// output (a pipe here, so it keeps what is written) and a file of one's own
// hold: they are the parent's to write. However the child ends, each line
// reaches its place once: the child's own first, then the parent's.
TEST(ShutDown, AForkedChildNeverWritesWhatItsParentHeld) {
    const struct {
        const char* name;
        void (*end)();
    } ends[] = {
        {"the shut-down", [] {
             text_io::file_io::finalize();
             std::exit(0);
         }},
        {"exit, which flushes the C library's streams", [] { std::exit(0); }},
        {"_exit, its own line written out first", [] {
             text_io::flush(text_io::standard_output());
             ::_exit(0);
         }},
    };
    for (const auto& row : ends) {
        SCOPED_TRACE(row.name);
        char folder[] = "/tmp/fork_test_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        const std::string path = std::string(folder) + "/own.txt";
        const auto result = run_in_child([&] {
            start_up();
            text_io::file_type own = nullptr;
            text_io::create(own, text_io::OUT_FILE, path);
            text_io::put_line(own, "the parent's line in its file");
            text_io::put_line("the parent's line");
            const pid_t child = ::fork();
            if (child == 0) {
                text_io::put_line("the child's line");
                row.end();
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            text_io::file_io::finalize();
            return 0;
        });
        EXPECT_EQ(result.out, "the child's line\nthe parent's line\n");
        std::ifstream written(path);
        std::stringstream content;
        content << written.rdbuf();
        EXPECT_EQ(content.str(), "the parent's line in its file\n");
        ::unlink(path.c_str());
        ::rmdir(folder);
    }
}

}  // namespace
