// The unhandled path, the termination report and the normal end: what
// reaches standard error, byte for byte, and the exit status.
//
// A failure that no handler takes ends the process, so those tests run the
// scenario in a child process (test_support::run_in_child) and check what
// the child wrote and how it ended. The pieces of the report are also
// driven directly through failures/src/unhandled.hpp, with standard error
// captured at the platform seam.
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

using failures::failure_of;
using test_support::child_result;

// Runs `scenario` in a child process the way the program's `main` runs the
// dialogue: after the run-time start-up, then (if the scenario returns) the
// shut-down and the exit status of a normal end.
//
// The scenario runs on a thread of its own, whose stack holds no handler
// at all. On the test's own thread GoogleTest's catch-all guards the test
// body, and would take a failure that the program's `main` lets through;
// on the fresh thread the search for a handler finds none, just as it does
// in the program, and the unhandled path starts with the stack intact.
child_result run_as_program(const std::function<void()>& scenario,
                            const std::function<void()>& before_start = {}) {
    return test_support::run_in_child([&] {
        if (before_start)
            before_start();
        failures::start();
        std::thread program([&] { scenario(); });
        program.join();
        failures::shut_down();
        return static_cast<int>(failures::exit_status());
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
        platform::fputc(static_cast<unsigned char>(c), platform::standard_output());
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

TEST(TerminationReport, AFailureRaisedWhileAnotherIsHandledReportsTheNewerOne) {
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

TEST(TerminationReport, ANewerFailureOfAnotherKindLeavingNestedHandlers) {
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

TEST(TerminationReport, AHandledFailureIsNotReportedInPlaceOfALaterOne) {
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

TEST(UnhandledShutDown, AFinalizerReenteringTheShutDownDoesNotRunItAgain) {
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

TEST(UnhandledShutDown, StandardOutputIsCompleteAndEndedBeforeTheReport) {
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

TEST(UnhandledShutDown, AFailureOfTheShutDownNeitherStopsItNorReplacesTheReport) {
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

TEST(NormalEnd, SetExitStatusTakesExactlyTheStatusesAProcessCanEndWith) {
    // The platform keeps the low 8 bits: 256 would end with 0, -1 with 255.
    struct row {
        std::int32_t status;
        bool taken;
    };
    constexpr row rows[] = {{0, true}, {255, true}, {-1, false}, {256, false},
                            {INT32_MIN, false}, {INT32_MAX, false}};
    for (const row& each : rows) {
        SCOPED_TRACE(each.status);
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
    failures::set_exit_status(0);
}

TEST(NotOurs, AnExceptionThatIsNoFailureGoesToTheTerminateHandlerBefore) {
    const child_result result = run_as_program([] { throw std::runtime_error("not a failure"); },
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

// ---------------------------------------------------------------------------
// The report itself, through failures/src/unhandled.hpp, with the writes to
// standard error captured at the platform seam.

std::vector<std::string> block_writes;

bool capture_write_all(platform::stream s, const void* data, std::size_t size) {
    if (s == platform::standard_error())
        block_writes.emplace_back(static_cast<const char*>(data), size);
    return true;
}

class Report : public ::testing::Test {
protected:
    void SetUp() override { block_writes.clear(); }

    static failures::exception_occurrence occurrence(failures::exception_id kind,
                                                     std::string_view message) {
        failures::exception_occurrence x;
        failures::set_exception_msg(x, kind, message);
        return x;
    }

    test_support::installed_platform_calls platform_calls_{{.write_all = &capture_write_all}};
};

TEST_F(Report, EachReportIsOneWriteOfTheWholeReport) {
    // Several runs that share one standard error (a pipe takes up to 4096
    // bytes in one piece) then never mix their reports.
    failures::write_termination_report(occurrence(&failures::CONSTRAINT_ERROR,
                                                  "use_seq_search:38 range check failed"));
    failures::write_termination_report(occurrence(&failures::ABORT_SIGNAL, "m"));
    failures::write_termination_report(occurrence(&failures::DATA_ERROR, std::string(200, 'm')));
    EXPECT_EQ(block_writes,
              (std::vector<std::string>{
                  "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n",
                  "\nExecution terminated by abort of environment task\n",
                  "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : " + std::string(200, 'm') + "\n"}));
}

TEST_F(Report, CarriageReturnsAreLeftOutEveryOtherCharacterKept) {
    failures::write_termination_report(
        occurrence(&failures::PROGRAM_ERROR, std::string_view("a\rb\nc\0d\xff\r", 9)));
    constexpr char expected[] = "\nraised PROGRAM_ERROR : ab\nc\0d\xff\n";
    EXPECT_EQ(block_writes, (std::vector<std::string>{std::string(expected, sizeof expected - 1)}));
}

TEST_F(Report, AReportThatTheStreamRefusesIsLost) {
    // Nothing fails, and nothing is tried again.
    platform_calls_.calls().write_all = [](platform::stream, const void* data, std::size_t size) {
        block_writes.emplace_back(static_cast<const char*>(data), size);
        return false;
    };
    failures::write_termination_report(occurrence(&failures::PROGRAM_ERROR, ""));
    EXPECT_EQ(block_writes, (std::vector<std::string>{"\nraised PROGRAM_ERROR\n"}));
}

}  // namespace
