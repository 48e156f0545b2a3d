// The real program on standard streams that fail for real: a device that
// refuses every write, closed descriptors, a directory as input. Each run
// must end on its own (the child is killed past its time limit, which
// fails the row), with the report and status that its first failing call
// calls for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include <ostream>
#include <string>

#include "test_support/child_process.hpp"

namespace {

const std::string program = USE_SEQ_SEARCH_PROGRAM;

constexpr const char* worked_example = "4\n12\n-3\nx\n7\n0\n7\n";
constexpr const char* count_prompt = "Enter number of test elements (0-10).\n";
const std::string device_error = "\nraised RUNTIME.IO_EXCEPTIONS.DEVICE_ERROR : ";

enum class standard_input { pipe, closed, directory };

// Where standard output goes: captured, a device or path, a closed
// descriptor, or a pipe whose reader has already gone.
constexpr const char* captured = "";
constexpr const char* closed = "closed";
constexpr const char* no_reader = "no reader";

struct real_fault {
    const char* name;
    const char* input;
    standard_input input_as;
    const char* out;       // see `captured` and what follows it
    bool close_err;
    std::string expected_out;  // what reaches the capture (nothing from a device)
    std::string expected_err;  // nothing when standard error is closed
    int expected_status;
    bool err_without_reader = false;  // standard error a pipe whose reader has gone
    bool err_into_out = false;        // standard error the same stream as standard output
    int expected_signal = 0;          // the signal that ends the process, if one does
};

void PrintTo(const real_fault& row, std::ostream* out) { *out << row.name; }

const real_fault rows[] = {
    // The first prompt's block write fails (no space on the device); the
    // column stays 1, so the shut-down has no line to end.
    {"OutputOnFullDevice", worked_example, standard_input::pipe, "/dev/full", false, "",
     device_error + "s-fileio:1083\n", 1},
    // No descriptor 1: the first block write fails as on the full device.
    {"OutputClosed", worked_example, standard_input::pipe, closed, false, "",
     device_error + "s-fileio:1083\n", 1},
    // The reader of the output has gone (a pager quit early): the write
    // fails, no handler takes it, and the run ends as a C program ends
    // there, by the broken-pipe signal, with no report.
    {"OutputPipeUnread", worked_example, standard_input::pipe, no_reader, false, "", "", 0,
     false, false, SIGPIPE},
    // The report of the negative count has nowhere to go: each character is
    // lost, and the exit status is 1 all the same.
    {"ErrorClosed", "-1\n", standard_input::pipe, captured, true, count_prompt, "", 1},
    {"OutputFullErrClosed", worked_example, standard_input::pipe,
     "/dev/full", true, "", "", 1},
    // The report's characters go to a pipe that nobody reads: lost, like
    // those of a closed standard error.
    {"ErrorPipeUnread", "-1\n", standard_input::pipe, captured, false,
     count_prompt, "", 1, true},
    // Standard error and standard output in one stream, as `2>&1` makes
    // them: the open line " please re-enter " is ended, and everything the
    // dialogue wrote is out, before the first character of the report.
    {"ErrorIntoOutput", "1\nabc\n", standard_input::pipe, captured, false,
     std::string(count_prompt) + "Enter the test elements, one per line.\n" +
         " value 'a' that you entered was not valid \n please re-enter \n" +
         "\nraised RUNTIME.IO_EXCEPTIONS.DATA_ERROR : a-tiinio:89 instantiated at a-inteio:18\n",
     "", 1, false, true},
    // No descriptor 0: the platform's read gives the end-of-file value with
    // the stream's error indicator set (the descriptor is bad), which is a
    // read error, not end of input. The first read is the count's initial
    // skip, through the character get, after the count prompt line.
    {"InputClosed", "", standard_input::closed, captured, false, count_prompt,
     device_error + "a-textio:778\n", 1},
    // A directory opens, but reading it fails (it is a directory): a read
    // error as above, not end of input.
    {"InputADirectory", "", standard_input::directory, captured, false, count_prompt,
     device_error + "a-textio:778\n", 1},
};

// Broken standard streams end the run with the first failing call's report
// and status 1.
class broken : public testing::TestWithParam<real_fault> {};

TEST_P(broken, EndWithFirstReport) {
    const real_fault& row = GetParam();
    const std::string out = row.out;
    test_support::child_options options;
    options.input = row.input;
    options.out_path = out == no_reader ? captured : out;
    options.close_err = row.close_err;
    if (row.input_as == standard_input::closed)
        options.input_as = test_support::input_kind::closed;
    options.timeout_seconds = 20;
    const test_support::child_result actual = test_support::run_in_child(
        [&] {
            // The program starts as a shell starts it: the broken-pipe
            // signal at its default, which ends a process (the test
            // support ignores it, and an ignored signal stays ignored
            // across exec).
            std::signal(SIGPIPE, SIG_DFL);
            if (row.input_as == standard_input::directory) {
                const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
                if (directory < 0 || ::dup2(directory, 0) != 0)
                    return 126;
                ::close(directory);
            }
            // A pipe whose reading end is closed at once.
            auto without_reader = [](int descriptor) {
                int ends[2];
                if (::pipe(ends) != 0 || ::dup2(ends[1], descriptor) != descriptor)
                    return false;
                ::close(ends[0]);
                ::close(ends[1]);
                return true;
            };
            if (out == no_reader && !without_reader(1))
                return 126;
            if (row.err_without_reader && !without_reader(2))
                return 126;
            if (row.err_into_out && ::dup2(1, 2) != 2)
                return 126;
            char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execv(program.c_str(), arguments);
            return 127;
        },
        options);
    ASSERT_EQ(actual.signal, row.expected_signal)
        << row.name << ": ended by another signal (or killed when it hung)";
    EXPECT_EQ(actual.out, row.expected_out) << row.name;
    EXPECT_EQ(actual.err, row.expected_err) << row.name;
    if (row.expected_signal == 0) {
        EXPECT_EQ(actual.exit_status, row.expected_status) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, broken, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<real_fault>& row) {
                             return std::string(row.param.name);
                         });

// Standard input set non-blocking, as a parent process may leave it: a read
// that finds no byte ready yet waits for the input instead of failing, and
// the dialogue goes on as on a blocking pipe. The input comes late and in
// two parts, so that reads find the pipe empty more than once.
TEST(NonBlockingInput, ReadsWaitForTheInputToCome) {
    test_support::child_options options;
    options.input_as = test_support::input_kind::closed;
    const test_support::child_result actual = test_support::run_in_child(
        [] {
            int ends[2];
            if (::pipe(ends) != 0)
                return 126;
            if (ends[0] != 0) {  // descriptor 0 was closed: the pipe may take it
                if (::dup2(ends[0], 0) != 0)
                    return 126;
                ::close(ends[0]);
            }
            if (::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK) != 0)
                return 126;
            if (::fork() == 0) {
                const std::string parts[] = {"4\n12\n-3\nx\n", "7\n0\n7\n"};
                for (const std::string& part : parts) {
                    ::usleep(150'000);
                    if (::write(ends[1], part.data(), part.size()) < 0)
                        ::_exit(1);
                }
                ::_exit(0);
            }
            ::close(ends[1]);
            char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execv(program.c_str(), arguments);
            return 127;
        },
        options);
    EXPECT_EQ(actual.out,
              "Enter number of test elements (0-10).\n"
              "Enter the test elements, one per line.\n"
              " value 'x' that you entered was not valid \n"
              " please re-enter  please continue on :\n"
              "Input value for which to search: \n"
              "Search value found at location  3\n");
    EXPECT_EQ(actual.err, "");
    EXPECT_EQ(actual.exit_status, 0) << "signal " << actual.signal;
}

// Standard output or standard error a pipe set non-blocking, as a parent
// process may leave it, already full when the program starts and read late
// and slowly: a write that finds no room waits for it instead of failing,
// and every byte arrives, in order, once. On standard output the first
// prompt finds the pipe full, on standard error the termination report.
struct full_non_blocking_stream {
    const char* name;
    int descriptor;
    const char* input;
    test_support::child_result expected;
};

void PrintTo(const full_non_blocking_stream& row, std::ostream* out) { *out << row.name; }

const full_non_blocking_stream full_streams[] = {
    {"Output", 1, worked_example,
     {"Enter number of test elements (0-10).\n"
      "Enter the test elements, one per line.\n"
      " value 'x' that you entered was not valid \n"
      " please re-enter  please continue on :\n"
      "Input value for which to search: \n"
      "Search value found at location  3\n",
      "", 0}},
    {"Error", 2, "-1\n",
     {count_prompt, "\nraised CONSTRAINT_ERROR : use_seq_search:38 range check failed\n", 1}},
};

// A full non-blocking pipe on the stream named: writes wait for room and
// lose nothing.
class full_pipe : public testing::TestWithParam<full_non_blocking_stream> {};

TEST_P(full_pipe, WritesWaitForRoom) {
    const full_non_blocking_stream& row = GetParam();
    test_support::child_options options;
    options.input = row.input;
    const test_support::child_result actual = test_support::run_in_child(
        [&] {
            return test_support::through_slow_non_blocking_pipe(row.descriptor, true, [] {
                char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
                ::execv(program.c_str(), arguments);
                return 127;
            });
        },
        options);
    EXPECT_EQ(actual, row.expected);
}

INSTANTIATE_TEST_SUITE_P(NonBlocking, full_pipe, testing::ValuesIn(full_streams),
                         [](const testing::TestParamInfo<full_non_blocking_stream>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
