// The termination report and the normal end as a program meets them: what
// reaches standard error, byte for byte, and the exit status, for bodies run
// through runtime::run in a child process. Standard output is written
// through the platform seam, below the text layer, so that the text layer's
// own closing adds nothing to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "failures/shut_down.hpp"
#include "platform/stream.hpp"
#include "runtime/run.hpp"
#include "test_support/allocation_counter.hpp"
#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/marked_text.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace {

using failures::failure_of;
using test_support::child_result;

// Runs `scenario` as the body of a program, through runtime::run, in a
// child process; gives what the child wrote and how it ended. `before_start`
// runs in the child first.
child_result run_as_program(const std::function<void()>& scenario,
                            const std::function<void()>& before_start = {}) {
    return test_support::run_in_child([&] {
        if (before_start)
            before_start();
        char name[] = "program";
        char* arguments[] = {name, nullptr};
        // An exception that leaves runtime::run goes to std::terminate, as
        // it does from a main with no handler around it; here the test
        // framework's own handler in the child would take it first.
        try {
            return runtime::run(1, arguments, [&] { scenario(); });
        } catch (...) {
            std::terminate();
        }
    });
}

void expect_report(const child_result& result, const std::string& err) {
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, err);
}

// Writes `text` to standard output through the platform seam.
void put_stdout(const std::string& text) {
    for (char c : text)
        runtime::platform::fputc(static_cast<unsigned char>(c), runtime::platform::standard_output());
}

// ---------------------------------------------------------------------------
// The short form.

TEST(TerminationReport, NegativeCountOfTheDialogue) {
    const child_result result = run_as_program([] { failures::rcheck_12("use_seq_search", 38); });
    expect_report(result, "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n");
    EXPECT_EQ(result.out, "");
}

TEST(TerminationReport, KindWithoutMessage) {
    const child_result result =
        run_as_program([] { failures::raise_exception(&failures::PROGRAM_ERROR, ""); });
    expect_report(result, "\nraised PROGRAM_ERROR\n");
}

TEST(TerminationReport, InputOutputKindsPrintTheirFullName) {
    expect_report(run_as_program([] {
                      failures::raise_exception(&failures::DATA_ERROR,
                                                "a-tiinio:89 instantiated at a-inteio:18");
                  }),
                  "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 instantiated at "
                  "a-inteio:18\n");
    expect_report(run_as_program([] {
                      failures::raise_exception(&failures::END_ERROR, "a-textio:409");
                  }),
                  "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
}

TEST(TerminationReport, CarriageReturnLeftOutLineFeedKept) {
    const child_result result = run_as_program(
        [] { failures::raise_exception(&failures::CONSTRAINT_ERROR, "\ra\r\nb\n\rc\r"); });
    expect_report(result, "\nraised CONSTRAINT_ERROR : a\nb\nc\n");
}

TEST(TerminationReport, MessageOf250CharactersShowsItsFirst200) {
    const std::string message = test_support::marked_text(250);
    const child_result result =
        run_as_program([&] { failures::raise_exception(&failures::DATA_ERROR, message); });
    expect_report(result,
                  "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : " + message.substr(0, 200) + "\n");
}

TEST(TerminationReport, AbortSignalGivesTheAbortForm) {
    const child_result result = run_as_program([] {
        // An others-handler on the way does not take it.
        try {
            failures::raise_exception(&failures::ABORT_SIGNAL, "not shown");
        } catch (const failures::any_other_failure&) {
            put_stdout("taken by others\n");
        }
    });
    expect_report(result, "\nExecution terminated by abort of environment task\n");
    EXPECT_EQ(result.out, "");
}

TEST(TerminationReport, FailureWhileAnotherIsHandledReportsNewer) {
    // The dialogue's second malformed entry.
    const child_result result = run_as_program([] {
        try {
            failures::raise_exception(&failures::DATA_ERROR, "first");
        } catch (const failure_of<failures::DATA_ERROR>&) {
            failures::raise_exception(&failures::DATA_ERROR, "second");
        }
    });
    expect_report(result, "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : second\n");
}

TEST(TerminationReport, NewerFailureOfAnotherKindLeavesNested) {
    const child_result result = run_as_program([] {
        try {
            failures::raise_exception(&failures::DATA_ERROR, "first");
        } catch (const failure_of<failures::DATA_ERROR>&) {
            try {
                failures::rcheck_05("use_seq_search", 46);
            } catch (const failure_of<failures::CONSTRAINT_ERROR>&) {
                failures::raise_exception(&failures::END_ERROR, "a-textio:409");
            }
        }
    });
    expect_report(result, "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
}

TEST(TerminationReport, HandledFailureIsNotReportedForALaterOne) {
    const child_result result = run_as_program([] {
        try {
            failures::rcheck_05("use_seq_search", 46);
        } catch (const failure_of<failures::CONSTRAINT_ERROR>&) {
        }
        failures::raise_exception(&failures::END_ERROR, "a-textio:409");
    });
    expect_report(result, "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
}

// ---------------------------------------------------------------------------
// The report's line of what and where, there unless the run's options
// turn it off.

// Runs `scenario` as run_as_program does, through runtime::run with
// `options`.
child_result run_with_options(const runtime::run_options& options,
                              const std::function<void()>& scenario) {
    return test_support::run_in_child([&] {
        char name[] = "program";
        char* arguments[] = {name, nullptr};
        try {
            return runtime::run(1, arguments, options, [&] { scenario(); });
        } catch (...) {
            std::terminate();
        }
    });
}

TEST(ReportOption, ReasonAndPlaceOnASecondLine) {
    // A file opened by name, closed by its owner while the failure leaves
    // the body: the report still names it.
    char path[] = "/tmp/report_option_XXXXXX";
    const int descriptor = ::mkstemp(path);
    ASSERT_GE(descriptor, 0);
    ASSERT_TRUE(test_support::write_all(descriptor, "12\n -x\n"));
    ::close(descriptor);
    char* const full = ::realpath(path, nullptr);
    const std::string full_name = full;
    std::free(full);

    struct row {
        const char* shows;
        std::function<void()> body;
        std::string report;
    };
    const std::string data_error = "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : ";
    const row rows[] = {
        {"a number from a file",
         [&] {
             text_io::text_file file;
             file.open(text_io::IN_FILE, path);
             std::int32_t item = 0;
             text_io::integer_text_io::get(file.handle(), item);
             text_io::integer_text_io::get(file.handle(), item);
         },
         data_error + "a-tiinio:69 instantiated at a-inteio:18\nunexpected 'x', at line 2, column 3 of \"" +
             full_name + "\"\n"},
        {"a number from a string",
         [] {
             std::int32_t item = 0;
             text_io::integer_io<std::int32_t>::get("  -x", item);
         },
         // The message names the sign, where the scan stopped; the reason
         // names what stands where a digit was wanted.
         data_error + "not a number at position 3 of the string\nunexpected 'x', at position 4 of "
                      "the string\n"},
        {"a failure with no reason", [] { failures::rcheck_12("use_seq_search", 38); },
         "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n"},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.shows);
        // The line in plain words is there by default, with options and
        // without.
        expect_report(run_with_options({}, each.body), each.report);
        expect_report(run_as_program(each.body), each.report);
    }
    // With the option off, the usual report alone.
    expect_report(run_with_options({.report_reason = false}, rows[0].body),
                  data_error + "a-tiinio:69 instantiated at a-inteio:18\n");
    ::unlink(path);
}

// Standard input read with CR LF line ends, as the run's options ask, from
// a disk file that has a page mark: the reads pass each CR LF as one line
// mark, and the report names the line of the file, counted across the
// page mark, not the line of the page. Without the option the first CR is
// refused, and the reason says how to read it.
TEST(ReportOption, StandardInputLineEndsAndTheLineOfTheFile) {
    char path[] = "/tmp/report_crlf_XXXXXX";
    const int descriptor = ::mkstemp(path);
    ASSERT_GE(descriptor, 0);
    ASSERT_TRUE(test_support::write_all(descriptor, "1\r\n2\r\n\f x\r\n"));
    ::close(descriptor);
    const auto run_on_file = [&](text_io::line_end ends) {
        return test_support::run_in_child([&] {
            const int input = ::open(path, O_RDONLY);
            if (input < 0 || ::dup2(input, 0) < 0)
                return 3;
            char name[] = "program";
            char* arguments[] = {name, nullptr};
            runtime::run_options options;
            options.report_reason = true;
            options.standard_input_line_end = ends;
            try {
                return runtime::run(1, arguments, options, [] {
                    put_stdout(std::string(text_io::form(text_io::standard_input())) + "|");
                    for (std::int32_t item = 0;;) {
                        text_io::integer_text_io::get(item);
                        put_stdout(std::to_string(item) + "|");
                    }
                });
            } catch (...) {
                std::terminate();
            }
        });
    };
    // The message of get from the current input.
    const std::string data_error =
        "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 instantiated at a-inteio:18\n";
    const child_result crlf = run_on_file(text_io::line_end::crlf);
    expect_report(crlf, data_error + "unexpected 'x', at line 3, column 2 of \"*stdin\"\n");
    EXPECT_EQ(crlf.out, "line_end=crlf|1|2|");
    const child_result lf = run_on_file(text_io::line_end::lf);
    expect_report(lf, data_error +
                          "unexpected carriage return (open with \"line_end=crlf\" to read CR LF "
                          "line ends), at line 1, column 2 of \"*stdin\"\n");
    EXPECT_EQ(lf.out, "|1|");
    ::unlink(path);
}

// ---------------------------------------------------------------------------
// Any exception that leaves the body, or the function of a thread started
// in it, ends the run as a failure does.

// Throws what `what` names: "out_of_range", "bad_alloc" (from an
// allocation refused, as when no memory is left; every allocation after it
// is refused too), "int" or "failure".
void throw_one(std::string_view what) {
    if (what == "out_of_range")
        throw std::out_of_range("index 7 outside 0 to 3");
    if (what == "bad_alloc") {
        test_support::start_refusing_allocations();
        delete static_cast<char*>(::operator new(64));
        throw std::bad_alloc();  // a sanitized build refuses nothing
    }
    if (what == "int")
        throw 7;
    failures::raise_failure(failures::DATA_ERROR, "A");
}

// The shut-down runs (the open line of standard output ended, a file of
// the body's own written out and closed), then the report of the
// exception's type and its what(), and the process ends with status 1;
// never the C++ run-time's own end ("terminate called", status 134). A
// std::bad_alloc comes from an allocation refused, and its whole end runs
// with every allocation refused.
TEST(AnyException, EndsTheRunAsAFailureDoes) {
    const struct {
        const char* what;
        const char* report;
    } cases[] = {
        {"out_of_range", "\nraised std::out_of_range : index 7 outside 0 to 3\n"},
        {"bad_alloc", "\nraised std::bad_alloc : std::bad_alloc\n"},
        {"int", "\nraised int\n"},
        {"failure", "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : A\n"},
    };
    char folder[] = "/tmp/exception_leaves_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/own.txt";
    for (const auto& row : cases) {
        for (const bool on_a_worker : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (on_a_worker ? " on a worker" : " on main"));
            const child_result result = run_as_program([&] {
                text_io::file_type own = nullptr;
                text_io::create(own, text_io::OUT_FILE, path);
                text_io::put(own, "the file's line");
                text_io::put("an open line");
                if (on_a_worker)
                    std::thread([&] { throw_one(row.what); }).join();
                else
                    throw_one(row.what);
            });
            EXPECT_EQ(result, (child_result{"an open line\n", row.report, 1}));
            const int written = ::open(path.c_str(), O_RDONLY);
            ASSERT_GE(written, 0);
            EXPECT_EQ(test_support::contents_of(written), "the file's line\n");
            ::close(written);
            ::unlink(path.c_str());
        }
    }
    ::rmdir(folder);
}

// ---------------------------------------------------------------------------
// The shut-down on the unhandled road.

int finalizer_runs = 0;

void count_and_say() {
    ++finalizer_runs;
    put_stdout("finalizer run " + std::to_string(finalizer_runs) + "\n");
}

TEST(UnhandledShutDown, FinalizersRunOnceBeforeTheReport) {
    const child_result result = run_as_program([] {
        failures::register_finalizer(&count_and_say);
        failures::raise_exception(&failures::END_ERROR, "a-textio:409");
    });
    expect_report(result, "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
    EXPECT_EQ(result.out, "finalizer run 1\n");
}

TEST(UnhandledShutDown, RunsAtMostOnceInAProcess) {
    // A shut-down that already ran is not run again by the unhandled road.
    const child_result result = run_as_program([] {
        failures::register_finalizer(&count_and_say);
        failures::shut_down();
        failures::shut_down();
        failures::rcheck_12("use_seq_search", 38);
    });
    expect_report(result, "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n");
    EXPECT_EQ(result.out, "finalizer run 1\n");
}

void reenter_shut_down() {
    put_stdout("finalizing\n");
    failures::shut_down();
}

TEST(UnhandledShutDown, FinalizerReenteringItDoesNotRunItAgain) {
    const child_result result = run_as_program([] {
        failures::register_finalizer(&reenter_shut_down);
        failures::raise_exception(&failures::PROGRAM_ERROR, "");
    });
    expect_report(result, "\nraised PROGRAM_ERROR\n");
    EXPECT_EQ(result.out, "finalizing\n");
}

TEST(UnhandledShutDown, LastRegisteredRunsFirst) {
    const child_result result = run_as_program([] {
        failures::register_finalizer([] { put_stdout("first registered\n"); });
        failures::register_finalizer([] { put_stdout("second registered\n"); });
        failures::raise_exception(&failures::PROGRAM_ERROR, "");
    });
    expect_report(result, "\nraised PROGRAM_ERROR\n");
    EXPECT_EQ(result.out, "second registered\nfirst registered\n");
}

TEST(UnhandledShutDown, OutputIsCompleteAndEndedBeforeTheReport) {
    // Standard output and standard error share one pipe here, and standard
    // output is unbuffered as the text layer makes it: the order of the
    // bytes in the pipe is the order of the writes. The open line
    // " please re-enter " is ended by the shut-down, then the report opens
    // with its own line mark.
    const child_result result = run_as_program(
        [] {
            failures::register_finalizer([] { put_stdout("\n"); });  // ends the open line
            put_stdout(" please re-enter ");
            try {
                failures::raise_exception(&failures::DATA_ERROR, "first");
            } catch (const failure_of<failures::DATA_ERROR>&) {
                failures::raise_exception(&failures::DATA_ERROR, "second");
            }
        },
        [] {
            ::dup2(2, 1);
            std::setvbuf(stdout, nullptr, _IONBF, 0);
        });
    expect_report(result,
                  " please re-enter \n\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : second\n");
    EXPECT_EQ(result.out, "");
}

TEST(UnhandledShutDown, ItsFailureNeitherStopsItNorReplacesReport) {
    const child_result result = run_as_program([] {
        failures::register_finalizer([] { put_stdout("closed\n"); });
        failures::register_finalizer(
            [] { failures::raise_exception(&failures::USE_ERROR, "in the shut-down"); });
        failures::raise_exception(&failures::END_ERROR, "a-textio:409");
    });
    expect_report(result, "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
    EXPECT_EQ(result.out, "closed\n");
}

// ---------------------------------------------------------------------------
// The normal end and the road that returns.

TEST(NormalEnd, WritesNothingToStandardErrorAndExitsWithZero) {
    const child_result result = run_as_program([] {
        failures::register_finalizer(&count_and_say);
        try {
            failures::rcheck_05("use_seq_search", 46);  // handled: the dialogue goes on
        } catch (const failure_of<failures::CONSTRAINT_ERROR>&) {
        }
        put_stdout("done\n");
    });
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "done\nfinalizer run 1\n");
}

TEST(NormalEnd, RaiseExceptionWithANullKindReturns) {
    const child_result result = run_as_program([] {
        failures::raise_exception(nullptr, "nothing");
        put_stdout("returned\n");
    });
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "returned\n");
}

TEST(NormalEnd, ExitStatusIsZeroAtLoadAndSetBySetExitStatus) {
    EXPECT_EQ(failures::exit_status(), 0);
    const child_result result = run_as_program([] { failures::set_exit_status(3); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.err, "");
}

// A call of std::terminate with no exception is no end of the run's: the
// terminate handler the program had set before the run takes it.
TEST(NotOurs, TerminateWithNoExceptionGoesToTheProgramsHandler) {
    const child_result result = run_as_program([] { std::terminate(); },
                                               [] {
                                                   std::set_terminate([] {
                                                       put_stdout("the program's own\n");
                                                       std::fflush(stdout);
                                                       std::abort();
                                                   });
                                               });
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_EQ(result.out, "the program's own\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
