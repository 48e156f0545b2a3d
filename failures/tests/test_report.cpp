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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"
#include "failures/failure.hpp"
#include "failures/raise.hpp"
#include "failures/runtime.hpp"
#include "platform/stream.hpp"
#include "test_support/child_process.hpp"
#include "unhandled.hpp"

namespace {

using failures::failure_of;
using failures::handler_body;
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
        failures::initialize();
        std::thread program([&] { scenario(); });
        program.join();
        failures::runtime_shut_down();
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
    std::string message;
    for (int i = 0; i < 250; ++i)
        message.push_back(static_cast<char>('0' + i % 10));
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
        } catch (failures::any_other_failure& taken) {
            const handler_body body(taken);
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
        } catch (failure_of<failures::DATA_ERROR>& taken) {
            const handler_body body(taken);
            failures::raise_exception(&failures::DATA_ERROR, "second");
        }
    });
    expect_report(result, "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : second\n");
}

TEST(TerminationReport, ANewerFailureOfAnotherKindLeavingNestedHandlers) {
    const child_result result = run_as_program([] {
        try {
            failures::raise_exception(&failures::DATA_ERROR, "first");
        } catch (failure_of<failures::DATA_ERROR>& first) {
            const handler_body first_body(first);
            try {
                failures::rcheck_05("use_seq_search", 46);
            } catch (failure_of<failures::CONSTRAINT_ERROR>& second) {
                const handler_body second_body(second);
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
        } catch (failure_of<failures::CONSTRAINT_ERROR>& taken) {
            const handler_body body(taken);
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
        failures::runtime_shut_down();
        failures::runtime_shut_down();
        failures::rcheck_12("use_seq_search", 38);
    });
    expect_report(result, "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n");
    EXPECT_EQ(result.out, "finalizer run 1\n");
}

void reenter_shut_down() {
    put_stdout("finalizing\n");
    failures::runtime_shut_down();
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
            } catch (failure_of<failures::DATA_ERROR>& taken) {
                const handler_body body(taken);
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

TEST(UnhandledShutDown, AFailureOfTheShutDownDoesNotReplaceTheReport) {
    const child_result result = run_as_program(
        [] {
            failures::register_finalizer(
                [] { failures::raise_exception(&failures::USE_ERROR, "in the shut-down"); });
            failures::raise_exception(&failures::END_ERROR, "a-textio:409");
        },
        [] {
            // The platform's exit handlers run after the report: by then the
            // shut-down's failure has been handled like any other, and the
            // failure that ends the run is current again.
            std::atexit([] {
                const failures::exception_occurrence& x = failures::current_occurrence;
                put_stdout(std::string("current at exit: ") + x.id->full_name + " : " +
                           std::string(x.message()) + "\n");
            });
        });
    expect_report(result, "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
    EXPECT_EQ(result.out, "current at exit: RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
}

// ---------------------------------------------------------------------------
// The normal end and the road that returns.

TEST(NormalEnd, WritesNothingToStandardErrorAndExitsWithZero) {
    const child_result result = run_as_program([] {
        failures::register_finalizer(&count_and_say);
        try {
            failures::rcheck_05("use_seq_search", 46);  // handled: the dialogue goes on
        } catch (failure_of<failures::CONSTRAINT_ERROR>& taken) {
            const handler_body body(taken);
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

TEST(NotOurs, AnExceptionThatIsNoFailureIsNotReported) {
    const child_result result = run_as_program([] { throw std::runtime_error("not a failure"); });
    EXPECT_EQ(result.signal, SIGABRT);
    EXPECT_EQ(result.err, "");
}

// ---------------------------------------------------------------------------
// The pieces, through failures/src/unhandled.hpp, with standard error
// captured at the platform seam.

std::string captured_err;

int capture_fputc(int c, platform::stream s) {
    if (s == platform::standard_error())
        captured_err.push_back(static_cast<char>(c));
    return c;
}

class Seam : public ::testing::Test {
protected:
    void SetUp() override {
        captured_err.clear();
        calls_.fputc = &capture_fputc;
        previous_ = platform::install(&calls_);
        failures::exception_trace = failures::trace_kind::RM_CONVENTION;
    }
    void TearDown() override {
        platform::install(previous_);
        failures::exception_trace = failures::trace_kind::RM_CONVENTION;
    }

    static failures::exception_occurrence occurrence(failures::exception_id kind,
                                                     std::string_view message) {
        failures::exception_occurrence x;
        x.id = kind;
        x.msg_length = static_cast<std::int32_t>(message.size());
        message.copy(x.msg, message.size());
        return x;
    }

private:
    platform::calls calls_;
    const platform::calls* previous_ = nullptr;
};

TEST_F(Seam, ShortAndAbortFormsGoThroughThePlatformStream) {
    failures::write_termination_report(occurrence(&failures::CONSTRAINT_ERROR,
                                                  "use_seq_search:38 range check failed"));
    EXPECT_EQ(captured_err, "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n");
    captured_err.clear();
    failures::write_termination_report(occurrence(&failures::ABORT_SIGNAL, "m"));
    EXPECT_EQ(captured_err, "\nExecution terminated by abort of environment task\n");
}

TEST_F(Seam, LongFormWhenACallChainIsRecorded) {
    failures::exception_occurrence x = occurrence(&failures::DATA_ERROR, "a-textio:409\r");
    x.pid = 42;
    x.num_tracebacks = 3;
    x.tracebacks[0] = reinterpret_cast<void*>(0x401a2bu);
    x.tracebacks[1] = reinterpret_cast<void*>(0xdeadbeefu);
    x.tracebacks[2] = reinterpret_cast<void*>(0x10u);
    failures::write_termination_report(x);
    EXPECT_EQ(captured_err,
              "\nExecution terminated by unhandled exception\n"
              "Exception name: RUNTIME.IO_EXCEPTIONS.DATA_ERROR\n"
              "Message: a-textio:409\n"
              "PID: 42\n"
              "Call stack traceback locations:\n"
              "0x401a2b 0xdeadbeef 0x10\n");

    // Without message and PID, those lines are left out.
    captured_err.clear();
    failures::exception_occurrence y = occurrence(&failures::PROGRAM_ERROR, "");
    y.num_tracebacks = 1;
    y.tracebacks[0] = reinterpret_cast<void*>(0xabcu);
    failures::write_termination_report(y);
    EXPECT_EQ(captured_err,
              "\nExecution terminated by unhandled exception\n"
              "Exception name: PROGRAM_ERROR\n"
              "Call stack traceback locations:\n"
              "0xabc\n");
}

TEST(LongForm, ThroughLastChanceHandlerInAChild) {
    const child_result result = run_as_program([] {
        failures::register_finalizer([] { put_stdout("shut down\n"); });
        failures::exception_occurrence x;
        x.id = &failures::CONSTRAINT_ERROR;
        x.msg_length = 3;
        std::string_view("msg").copy(x.msg, 3);
        x.num_tracebacks = 2;
        x.tracebacks[0] = reinterpret_cast<void*>(0x1000u);
        x.tracebacks[1] = reinterpret_cast<void*>(0x2fu);
        failures::last_chance_handler(x);
    });
    expect_report(result,
                  "\nExecution terminated by unhandled exception\n"
                  "Exception name: CONSTRAINT_ERROR\n"
                  "Message: msg\n"
                  "Call stack traceback locations:\n"
                  "0x1000 0x2f\n");
    EXPECT_EQ(result.out, "shut down\n");
}

TEST_F(Seam, NotifyWritesNothingUnderRmConvention) {
    failures::notify_exception(occurrence(&failures::DATA_ERROR, "m"), true);
    failures::notify_exception(occurrence(&failures::DATA_ERROR, "m"), false);
    EXPECT_EQ(captured_err, "");
}

TEST_F(Seam, NotifyUnderEveryRaise) {
    failures::exception_trace = failures::trace_kind::EVERY_RAISE;
    failures::notify_exception(occurrence(&failures::DATA_ERROR, "a-textio:409"), false);
    EXPECT_EQ(captured_err,
              "\nException raised\n"
              "Exception name: RUNTIME.IO_EXCEPTIONS.DATA_ERROR\n"
              "Message: a-textio:409\n"
              "Call stack traceback locations:\n"
              "\n");
    captured_err.clear();
    failures::notify_exception(occurrence(&failures::PROGRAM_ERROR, ""), true);
    EXPECT_EQ(captured_err,
              "\nUnhandled Exception raised\n"
              "Exception name: PROGRAM_ERROR\n"
              "Call stack traceback locations:\n"
              "\n");
    // Never for a kind that others-handlers do not take.
    captured_err.clear();
    failures::notify_exception(occurrence(&failures::ABORT_SIGNAL, ""), true);
    EXPECT_EQ(captured_err, "");
}

TEST_F(Seam, NotifyUnderUnhandledRaise) {
    failures::exception_trace = failures::trace_kind::UNHANDLED_RAISE;
    failures::notify_exception(occurrence(&failures::DATA_ERROR, "m"), false);
    EXPECT_EQ(captured_err, "");
    failures::notify_exception(occurrence(&failures::DATA_ERROR, "m"), true);
    EXPECT_EQ(captured_err,
              "\nUnhandled Exception raised\n"
              "Exception name: RUNTIME.IO_EXCEPTIONS.DATA_ERROR\n"
              "Message: m\n"
              "Call stack traceback locations:\n"
              "\n");
}

TEST(UnhandledTrace, NotificationComesBeforeTheShutDownAndTheReport) {
    const child_result result = run_as_program(
        [] {
            failures::exception_trace = failures::trace_kind::UNHANDLED_RAISE;
            failures::register_finalizer([] { put_stdout("shut down\n"); });
            failures::raise_exception(&failures::END_ERROR, "a-textio:409");
        },
        [] {
            ::dup2(2, 1);
            std::setvbuf(stdout, nullptr, _IONBF, 0);
        });
    expect_report(result,
                  "\nUnhandled Exception raised\n"
                  "Exception name: RUNTIME.IO_EXCEPTIONS.END_ERROR\n"
                  "Message: a-textio:409\n"
                  "Call stack traceback locations:\n"
                  "\n"
                  "shut down\n"
                  "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\n");
}

TEST_F(Seam, ToStderrDropsOnlyCarriageReturns) {
    failures::to_stderr(std::string_view("a\rb\nc\0d\xff", 8));
    EXPECT_EQ(captured_err, std::string("ab\nc\0d\xff", 7));
    captured_err.clear();
    failures::put_char_stderr('\r');  // put_char_stderr itself writes any character
    EXPECT_EQ(captured_err, "\r");
}

TEST_F(Seam, AReportCharacterThatTheStreamRefusesIsLost) {
    // A stream that takes nothing: the report is written all the same
    // (each character is offered once) and nothing fails.
    platform::calls refusing;
    refusing.fputc = [](int c, platform::stream s) {
        if (s == platform::standard_error())
            captured_err.push_back(static_cast<char>(c));
        return -1;
    };
    const platform::calls* previous = platform::install(&refusing);
    failures::write_termination_report(occurrence(&failures::PROGRAM_ERROR, ""));
    platform::install(previous);
    EXPECT_EQ(captured_err, "\nraised PROGRAM_ERROR\n");
}

}  // namespace
