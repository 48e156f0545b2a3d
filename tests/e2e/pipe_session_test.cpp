// The program with standard output a pipe, which it writes in blocks: what
// it holds must still go out wherever something waits on it.
//
//   pipes.AnswersFollowTheirPrompts   another program that reads each
//       prompt before it writes the answer, as a program at the other end
//       of two pipes does; a prompt kept in the buffer until the next
//       answer came would wait for ever, and the session times out
//   pipes.ReportFollowsOutputInOnePipe  `2>&1`: every case file that ends
//       with a report gives its standard output, then the report
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "case_file.hpp"
#include "test_support/child_process.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/visible_bytes.hpp"

namespace {

const std::string program = USE_SEQ_SEARCH_PROGRAM;

long long milliseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// The program with a pipe from the test as its standard input and a pipe to
// the test as its standard output; standard error stays the test's.
class pipe_session {
public:
    pipe_session() {
        int to_program[2];
        int from_program[2];
        if (::pipe(to_program) != 0 || ::pipe(from_program) != 0)
            return;
        // An answer written after the program has ended fails; it must not
        // end the test.
        std::signal(SIGPIPE, SIG_IGN);
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(to_program[0], 0);
            ::dup2(from_program[1], 1);
            for (int end : {to_program[0], to_program[1], from_program[0], from_program[1]})
                ::close(end);
            // Started as a shell starts it.
            std::signal(SIGPIPE, SIG_DFL);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(to_program[0]);
        ::close(from_program[1]);
        to_ = to_program[1];
        from_ = from_program[0];
    }

    ~pipe_session() {
        if (child_ > 0 && !waited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        for (int end : {to_, from_})
            if (end >= 0)
                ::close(end);
    }

    pipe_session(const pipe_session&) = delete;
    pipe_session& operator=(const pipe_session&) = delete;

    bool started() const { return child_ > 0 && to_ >= 0 && from_ >= 0; }

    // Reads until everything the program wrote ends with `text` after what
    // earlier calls saw, and nothing more has come: the whole prompt, and
    // the program now waits. False when it has not come within a few
    // seconds, or the program ended first.
    bool read_through(std::string_view text) {
        const std::string wanted = std::string(output_.substr(0, seen_)) + std::string(text);
        const long long deadline = milliseconds_now() + 5000;
        while (output_.size() < wanted.size()) {
            const long long left = deadline - milliseconds_now();
            if (left <= 0 || !read_some(static_cast<int>(left)))
                return false;
        }
        seen_ = output_.size();
        return output_ == wanted;
    }

    void answer(std::string_view line) { test_support::write_all(to_, line); }

    // Ends the input, reads the rest of the output and gives the program's
    // exit status (-1 when it did not end by itself within a few seconds).
    int finish() {
        ::close(to_);
        to_ = -1;
        const long long deadline = milliseconds_now() + 5000;
        for (long long left; (left = deadline - milliseconds_now()) > 0 &&
                             read_some(static_cast<int>(left));) {
        }
        int status = 0;
        for (;;) {
            if (::waitpid(child_, &status, WNOHANG) == child_)
                break;
            if (milliseconds_now() >= deadline)
                return -1;
            ::usleep(10'000);
        }
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& output() const { return output_; }

private:
    // Appends what the program writes within `timeout_ms`. False once its
    // end of the pipe is closed, or when nothing came in time.
    bool read_some(int timeout_ms) {
        pollfd watched{from_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, timeout_ms);
        if (ready <= 0)
            return false;
        char block[4096];
        const ssize_t got = ::read(from_, block, sizeof block);
        if (got < 0)
            return errno == EINTR;
        output_.append(block, static_cast<std::size_t>(got));
        return got > 0;
    }

    pid_t child_ = -1;
    int to_ = -1;
    int from_ = -1;
    bool waited_ = false;
    std::string output_;
    std::size_t seen_ = 0;
};

// One exchange: what the program writes, then what is answered.
struct step {
    std::string_view written;  // empty when the answer follows at once
    std::string_view answer;
};

struct session {
    const char* name;
    std::vector<step> steps;
    std::string_view last;  // written after the last answer, then the end
};

void PrintTo(const session& row, std::ostream* out) { *out << row.name; }

class pipes : public testing::TestWithParam<session> {};

TEST_P(pipes, AnswersFollowTheirPrompts) {
    const session& row = GetParam();
    pipe_session program;
    ASSERT_TRUE(program.started());
    for (const step& each : row.steps) {
        if (!each.written.empty()) {
            ASSERT_TRUE(program.read_through(each.written))
                << "expected \"" << test_support::visible(each.written)
                << "\" before the answer \"" << test_support::visible(each.answer)
                << "\", have \"" << test_support::visible(program.output()) << "\"";
        }
        program.answer(each.answer);
    }
    ASSERT_TRUE(program.read_through(row.last))
        << "have \"" << test_support::visible(program.output()) << "\"";
    EXPECT_EQ(program.finish(), 0) << test_support::visible(program.output());
    EXPECT_EQ(program.output().size(), [&] {
        std::size_t size = row.last.size();
        for (const step& each : row.steps)
            size += each.written.size();
        return size;
    }()) << "more after the end: \"" << test_support::visible(program.output()) << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, pipes,
    testing::Values(
        session{"found",
                {{"Enter number of test elements (0-10).\n", "2\n"},
                 {"Enter the test elements, one per line.\n", "5\n"},
                 {"", "7\n"},
                 {"Input value for which to search: \n", "7\n"}},
                "Search value found at location  2\n"},
        // The re-entry prompt leaves its line open: nothing but the wait
        // for its answer writes it out.
        session{"malformed_element",
                {{"Enter number of test elements (0-10).\n", "3\n"},
                 {"Enter the test elements, one per line.\n", "12\n"},
                 {"", "x\n"},
                 {" value 'x' that you entered was not valid \n please re-enter ", "7\n"},
                 {" please continue on :\n", "0\n"},
                 {"Input value for which to search: \n", "7\n"}},
                "Search value found at location  2\n"}),
    [](const testing::TestParamInfo<session>& row) { return std::string(row.param.name); });

std::vector<std::filesystem::path> case_files() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(E2E_CASES_DIR))
        if (entry.path().extension() == ".case")
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(pipes, ReportFollowsOutputInOnePipe) {
    int reported = 0;
    for (const std::filesystem::path& path : case_files()) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const e2e::parse_result parsed = e2e::parse_case(text.str());
        ASSERT_TRUE(parsed.parsed) << path.string() << ": " << parsed.error;
        const e2e::dialogue_case& expected = *parsed.parsed;
        if (expected.stderr_bytes.empty() || expected.output_refused)
            continue;
        ++reported;

        test_support::child_options options;
        options.input = expected.stdin_bytes;
        options.input_as = expected.input_as;
        const test_support::child_result actual = test_support::run_in_child(
            [&] {
                if (::dup2(1, 2) != 2)
                    return 126;
                ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
                return 127;
            },
            options);
        EXPECT_EQ(e2e::render_bytes(actual.out),
                  e2e::render_bytes(expected.stdout_bytes + expected.stderr_bytes))
            << path.string();
        EXPECT_EQ(actual.exit_status, expected.exit_status) << path.string();
    }
    EXPECT_GT(reported, 0) << "no case in " << E2E_CASES_DIR << " ends with a report";
}

}  // namespace
