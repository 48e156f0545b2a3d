// runtime::run on every road: a normal end, a failure that leaves the body,
// a failure that no handler can take, a failure of the shut-down, and the
// run-time used before it is started.
#include <gtest/gtest.h>

#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <ostream>
#include <string>
#include <string_view>

#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/visible_bytes.hpp"

namespace {

struct run_case {
    const char* scenario;  // also the test's name, unless it has a brief one
    const char* out;
    const char* err;
    int exit_status;
    // The test's name where the scenario's is too long for a test name that
    // fits a terminal (.ci/checks/15-test-names.sh).
    const char* brief = nullptr;
};

void PrintTo(const run_case& row, std::ostream* out) { *out << row.scenario; }

std::string test_name(const testing::TestParamInfo<run_case>& row) {
    return row.param.brief ? row.param.brief : row.param.scenario;
}

class each_road : public testing::TestWithParam<run_case> {};

TEST_P(each_road, EndsAsItShould) {
    const run_case& row = GetParam();
    const auto result = test_support::run_program(SCENARIOS_PATH, {row.scenario, "last"});
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.exit_status, row.exit_status) << "signal " << result.signal;
}

INSTANTIATE_TEST_SUITE_P(
    Roads, each_road,
    testing::Values(
        // The shut-down ends the open line.
        run_case{"normal_end", "an open line\n", "", 0},
        run_case{"exit_status", "", "", 3},
        // The main thread's exit: the shut-down, then the thread ends, the
        // last one, and the process with it, as a C program's would.
        run_case{"thread_exit_in_the_body", "an open line\n", "", 0},
        run_case{"arguments", "runtime_scenarios last\n", "", 0},
        // A failure while the process exits, after the run's own end: its
        // report, and the process ends there, with no exit from inside exit.
        run_case{"failure_after_the_run", "", "\nraised PROGRAM_ERROR : after the run\n", 1},
        // The body's write to a pipe with no reader fails (DEVICE_ERROR),
        // where an unhandled broken-pipe signal would have ended the process
        // with no report; the program it started did not inherit that.
        run_case{"broken_pipe_in_a_started_program", "at its default there\n",
                 "\nraised RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR : s-fileio:1083\n"
                 "could not write, at line 1, column 1\n", 1},
        // The frames are left innermost first, each cleaned up, the handler
        // whose body the failure leaves among them; then the shut-down,
        // then the report of the failure that left the body.
        run_case{"unhandled_leaves_the_frames",
                 "an open linehandler cleaned up\nouter cleaned up\nfinalized\n",
                 "\nraised RUNTIME.IO_EXCEPTIONS.USE_ERROR : B\n", 1},
        // Passed on with throw; from inside another failure's handler.
        run_case{"passed_on_with_throw", "", "\nraised RUNTIME.IO_EXCEPTIONS.USE_ERROR : B\n",
                 1},
        // Kept in an exception_ptr and raised again while another failure
        // is handled: reported under its own name and message.
        run_case{"kept_and_raised_again", "", "\nraised RUNTIME.IO_EXCEPTIONS.USE_ERROR : B\n",
                 1},
        // No handler can take these; the shut-down and the report follow.
        run_case{"escapes_a_noexcept_function", "an open line\n",
                 "\nraised TASKING_ERROR : escaped a noexcept function\n", 1},
        run_case{"escapes_a_thread", "an open line\n",
                 "\nraised RUNTIME.IO_EXCEPTIONS.END_ERROR : on a thread\n", 1},
        // A finalizer's failure does not stop the standard files' closing.
        run_case{"finalizer_fails_after_a_normal_end", "an open line\n",
                 "\nraised PROGRAM_ERROR : in a finalizer\n", 1, "finalizer_fails_at_normal_end"},
        run_case{"finalizer_fails_after_a_failure", "an open line\n",
                 "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : A\n", 1},
        // Any other exception of a finalizer's ends the run as its failure
        // would.
        run_case{"finalizer_throws_another_exception_after_a_normal_end", "an open line\n",
                 "\nraised std::runtime_error : no failure\n", 1, "finalizer_throws_at_normal_end"},
        // A failure is what is reported, whatever else a finalizer throws.
        run_case{"finalizer_throws_another_exception_after_a_failure", "an open line\n",
                 "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : A\n", 1,
                 "finalizer_throws_after_failure"},
        // A worker's failure after the run has ended normally still ends the
        // process with the report and status 1, whatever main does then:
        // waits for the worker, sleeps, or runs slow exit handlers.
        run_case{"worker_fails_while_main_joins_it", "body done\n",
                 "\nraised TASKING_ERROR : worker failed\n", 1},
        run_case{"worker_fails_while_main_sleeps", "body done\n",
                 "\nraised TASKING_ERROR : worker failed\n", 1},
        run_case{"worker_fails_while_main_exits", "body done\n",
                 "\nraised TASKING_ERROR : worker failed\n", 1},
        // A failure of the shut-down's, where nothing can take it, after a
        // failure: the report names the failure that ended the run.
        run_case{"failure_escapes_the_shut_down_of_a_failure", "",
                 "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : A\n", 1,
                 "shut_down_fails_after_a_failure"},
        // Ending the process takes no stream's lock: another thread holds
        // one for ever.
        run_case{"failure_after_the_run_beside_a_blocked_reader", "",
                 "\nraised PROGRAM_ERROR : after the run\n", 1, "failure_after_run_beside_reader"},
        // The shut-down fails while a worker's failure waits for it: the
        // failure that came first ends the run.
        run_case{"shut_down_fails_while_a_worker_waits", "an open line\n",
                 "\nraised TASKING_ERROR : during the shut-down\n", 1,
                 "shut_down_fails_as_worker_waits"},
        run_case{"run_inside_run", "",
                 "\nraised PROGRAM_ERROR : runtime::run: the run-time runs once in a process\n",
                 1},
        run_case{"abort_signal", "", "\nExecution terminated by abort of environment task\n", 1},
        run_case{"text_before_the_start", "",
                 "\nraised PROGRAM_ERROR : the run-time was not started (runtime::run starts "
                 "it): RUNTIME.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:187\n",
                 1},
        run_case{"read_before_the_start", "",
                 "\nraised PROGRAM_ERROR : the run-time was not started (runtime::run starts "
                 "it): RUNTIME.IO_EXCEPTIONS.STATUS_ERROR : s-fileio:174\n",
                 1}),
    test_name);

// Processor faults that no handler takes: the shut-down still runs before
// the report, on the alternate stack when the fault exhausted the main one.
INSTANTIATE_TEST_SUITE_P(
    Faults, each_road,
    testing::Values(
        run_case{"divide", "finalized\n", "\nraised CONSTRAINT_ERROR : FPE_INTDIV\n", 1},
        run_case{"null", "finalized\n", "\nraised PROGRAM_ERROR : SEGV_MAPERR\n", 1},
        run_case{"recurse", "finalized\n",
                 "\nraised STORAGE_ERROR : stack overflow (or erroneous memory access)\n", 1},
        // The run ends from the thread's alternate stack, which stays for
        // the exit to finish on.
        run_case{"fault_on_a_prepared_thread", "finalized\n",
                 "\nraised PROGRAM_ERROR : SEGV_MAPERR\n", 1},
        // The end of the run, exit handlers included, leaves the small
        // signal stack: a static object's destructor takes 1 MiB of stack.
        run_case{"deep_exit_handler_after_a_fault", "deep clean-up done\n",
                 "\nraised PROGRAM_ERROR : SEGV_MAPERR\n", 1}),
    test_name);

TEST(Ends, FailuresOnTwoThreadsAtOnceGiveOneWholeReport) {
    // Each run, one of the two ends the run; the other waits for the end.
    // A report that mixed them (one's name, the other's message) would show
    // the two ends overlapping.
    for (int round = 0; round < 20; ++round) {
        const auto result = test_support::run_program(SCENARIOS_PATH, {"two_threads_fail_at_once"});
        EXPECT_TRUE(result.err == "\nraised TASKING_ERROR : A\n" ||
                    result.err == "\nraised STORAGE_ERROR : B\n")
            << "round " << round << ": " << result.err;
        EXPECT_EQ(result.exit_status, 1) << "round " << round << ", signal " << result.signal;
    }
}

// A worker thread that fails while the main thread writes to standard
// output (and then joins it) ends the run once: its report, status 1, and
// of main's output whole lines only, in order, written before the end;
// never the end of a joinable thread (terminate called, status 134), nor a
// second report of main's next write. Each round lets the worker fail
// after another delay, so that the end lands at another point of main's
// writing.
void expect_one_end_while_main_writes(const char* scenario, const std::string& report) {
    for (int round = 0; round < 20; ++round) {
        const auto result =
            test_support::run_program(SCENARIOS_PATH, {scenario, std::to_string(round * 500)});
        EXPECT_EQ(result.err, report) << "round " << round;
        EXPECT_EQ(result.exit_status, 1) << "round " << round << ", signal " << result.signal;
        // Whole lines, "main line 0" onwards, each once and in order.
        int expected = 0;
        std::size_t start = 0;
        for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos;
             start = end + 1, ++expected) {
            const std::string line = result.out.substr(start, end - start);
            if (line != "main line " + std::to_string(expected)) {
                ADD_FAILURE() << "round " << round << ": line " << expected << " is \"" << line
                              << "\"";
                break;
            }
        }
        EXPECT_EQ(start, result.out.size()) << "round " << round << ": an open last line";
    }
}

TEST(Ends, AWorkerThreadRaisingWhileMainWritesEndsTheRunOnce) {
    expect_one_end_while_main_writes("worker_thread_raises_while_main_writes",
                                     "\nraised TASKING_ERROR : worker failed\n");
}

TEST(Faults, AWorkerThreadFaultingWhileMainWritesEndsTheRunOnce) {
    expect_one_end_while_main_writes("worker_thread_faults_while_main_writes",
                                     "\nraised PROGRAM_ERROR : SEGV_MAPERR\n");
}

// A fault signal sent from outside comes at an arbitrary point: here while
// the body allocates under a handler, beside a thread that waits. It is
// never taken by a handler; the run ends with the open line ended (here
// standard error's, ended before the report starts), one report and
// status 1, and never hangs (the child is killed past its
// time limit), whichever thread gets it and whatever it was doing.
struct sender {
    const char* name;
    void (*send)(int child);
};

void PrintTo(const sender& row, std::ostream* out) { *out << row.name; }

class each_sender : public testing::TestWithParam<sender> {};

TEST_P(each_sender, EndsTheRunWhateverItDoes) {
    for (int round = 0; round < 20; ++round) {
        bool sent = false;
        test_support::child_options options;
        options.timeout_seconds = 10;
        options.on_output = [&](int child, std::string_view out) {
            if (sent || out.find("ready\n") == std::string_view::npos)
                return;
            // Each round lands at another point of the loop.
            ::usleep(static_cast<useconds_t>(round * 150));
            GetParam().send(child);
            sent = true;
        };
        const auto result =
            test_support::run_program(SCENARIOS_PATH, {"allocates_until_a_signal"}, options);
        EXPECT_EQ(result, (test_support::child_result{
                              "ready\n",
                              "an open line\n\nraised PROGRAM_ERROR : unhandled signal\n", 1}))
            << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Senders, each_sender,
    testing::Values(sender{"kill", [](int child) { ::kill(child, SIGSEGV); }},
                    sender{"sigqueue", [](int child) { ::sigqueue(child, SIGBUS, sigval{}); }},
                    // To the main thread, the one that allocates.
                    sender{"tgkill", [](int child) { ::tgkill(child, child, SIGFPE); }}),
    [](const testing::TestParamInfo<sender>& row) { return std::string(row.param.name); });

// A filter whose reader has gone (`| head -1`): a failed write that no
// handler takes ends the run as a C program ends, by the broken-pipe
// signal and without a report, its file of its own written out first; a
// program that handles the failure goes on.
TEST(Ends, AReaderThatLeavesEndsAFilterQuietly) {
    const struct {
        const char* scenario;
        test_support::child_result end;
    } cases[] = {
        {"filter_whose_reader_leaves", {"", "", -1, SIGPIPE}},
        {"filter_that_handles_its_reader_leaving", {"", "went on\n", 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.scenario);
        char folder[] = "/tmp/reader_leaves_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        const std::string path = std::string(folder) + "/own.txt";
        const auto result = test_support::run_program(SCENARIOS_PATH, {row.scenario, path});
        EXPECT_EQ(result, row.end);
        std::FILE* const written = std::fopen(path.c_str(), "r");
        ASSERT_NE(written, nullptr);
        char line[64] = {};
        EXPECT_NE(std::fgets(line, sizeof line, written), nullptr);
        EXPECT_STREQ(line, "the file's line\n");
        std::fclose(written);
        ::unlink(path.c_str());
        ::rmdir(folder);
    }
}

// Standard output is written in blocks when it is not a terminal; what it
// holds goes out before anything is written to standard error, so that in
// one pipe (2>&1) the lines keep the order they were written in.
TEST(Ends, OutputThenErrorThenOutputKeepTheirOrderInOnePipe) {
    const auto result = test_support::run_in_child([] {
        if (::dup2(1, 2) != 2)
            return 126;
        ::execl(SCENARIOS_PATH, SCENARIOS_PATH, "output_error_output", static_cast<char*>(nullptr));
        return 127;
    });
    EXPECT_EQ(result, (test_support::child_result{"first on standard output\n"
                                                  "then on standard error\n"
                                                  "then on standard output again\n",
                                                  "", 0}));
}

// Empty when `written` is "line 1\n" ... "line K\n" with K at least
// `at_least`, then at most the beginning of "line K+1" and one line mark;
// otherwise says what is wrong.
std::string numbered_lines_fault(std::string_view written, unsigned long at_least) {
    unsigned long number = 1;
    while (!written.empty()) {
        const std::size_t end = written.find('\n');
        if (end == std::string_view::npos)
            return "no line mark after \"" + test_support::visible(written) + "\"";
        const std::string_view line = written.substr(0, end);
        const std::string expected = "line " + std::to_string(number);
        written.remove_prefix(end + 1);
        if (line == expected) {
            ++number;
            continue;
        }
        const bool begun = !line.empty() && expected.starts_with(line);
        if (!begun || !written.empty())
            return "line " + std::to_string(number) + " is \"" + test_support::visible(line) +
                   "\", followed by " + std::to_string(written.size()) + " bytes";
    }
    if (number - 1 < at_least)
        return "the last whole line is " + std::to_string(number - 1) + ", but line " +
               std::to_string(at_least) + " was written before the signal";
    return "";
}

// A fault signal sent from outside while standard output, a regular file,
// is written a line at a time through its buffer: every line handed over
// before the signal is in the file once, in order, followed by at most the
// beginning of the next, and the last line is ended with exactly one line
// mark. The scenario's marks on standard error say which line had been
// handed over at the latest; the signal comes after the first block is in
// the file, and each round a little later.
TEST(Ends, SignalLeavesTheNumberedLinesWholeInAFile) {
    char path[] = "/tmp/numbered-lines-XXXXXX";
    const int created = ::mkstemp(path);
    ASSERT_GE(created, 0);
    ::close(created);
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
    const std::string report = "\nraised PROGRAM_ERROR : unhandled signal\n";
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(::truncate(path, 0), 0);
        test_support::child_options options;
        options.out_path = path;
        options.timeout_seconds = 10;
        const int signal = signals[round % 4];
        const auto result = test_support::run_in_child(
            [&] {
                const pid_t writer = ::fork();
                if (writer == 0) {
                    // Killed with this process, should it be killed past
                    // its time limit: it would fill the disk.
                    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                    ::execl(SCENARIOS_PATH, SCENARIOS_PATH, "numbered_lines_until_a_signal",
                            static_cast<char*>(nullptr));
                    ::_exit(127);
                }
                struct stat written {};
                for (int wait = 0; ::fstat(1, &written) == 0 && written.st_size == 0; ++wait) {
                    if (wait == 50'000) {
                        ::kill(writer, SIGKILL);
                        break;
                    }
                    ::usleep(100);
                }
                ::usleep(static_cast<useconds_t>(round * 250));
                ::kill(writer, signal);
                int status = 0;
                ::waitpid(writer, &status, 0);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            },
            options);
        const int file = ::open(path, O_RDONLY);
        ASSERT_GE(file, 0);
        const std::string written = test_support::contents_of(file);
        ::close(file);

        EXPECT_EQ(result.exit_status, 1) << "round " << round << ", signal " << signal;
        ASSERT_TRUE(result.err.ends_with(report))
            << "round " << round << ": " << test_support::visible(result.err);
        // "at 1000\nat 2000\n"... up to the last line handed over.
        const std::string marks = result.err.substr(0, result.err.size() - report.size());
        std::string expected_marks;
        unsigned long handed_over = 0;
        while (expected_marks.size() < marks.size()) {
            handed_over += 1000;
            expected_marks += "at " + std::to_string(handed_over) + "\n";
        }
        ASSERT_EQ(marks, expected_marks) << "round " << round;
        EXPECT_EQ(numbered_lines_fault(written, handed_over), "")
            << "round " << round << ", signal " << signal << ", " << written.size()
            << " bytes, ending \""
            << test_support::visible(
                   std::string_view(written).substr(written.size() - std::min<std::size_t>(
                                                                         written.size(), 40)))
            << "\"";
    }
    ::unlink(path);
}

TEST(Ends, FailureInNormalShutDownIsReportedWithStatusOne) {
    // The shut-down finishes, its open line ended, then the failure ends
    // the process: never status 0, never without the report.
    for (int round = 0; round < 20; ++round) {
        const auto result =
            test_support::run_program(SCENARIOS_PATH, {"worker_fails_during_the_shut_down"});
        EXPECT_EQ(result, (test_support::child_result{
                              "an open line\n",
                              "\nraised TASKING_ERROR : during the shut-down\n", 1}))
            << "round " << round;
    }
}

}  // namespace
