// The program on a real terminal: a pseudo-terminal stands in for the
// user's console. The test types one line at a time, as a user does, and
// types each answer only after the question is on the screen; a prompt that
// waited in a buffer until the program had its answer would never appear,
// and the session would time out.
//
// The terminal is in its usual mode: it echoes what is typed, hands the
// program whole lines, and shows every line end as CR LF.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_support/console_settings.hpp"

namespace {

const char* const program = USE_SEQ_SEARCH_PROGRAM;

long long milliseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

class terminal_session {
public:
    terminal_session() {
        termios settings = test_support::console_settings();
        child_ = forkpty(&master_, nullptr, &settings, nullptr);
        if (child_ == 0) {
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    ~terminal_session() {
        if (child_ > 0 && !waited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }

    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    bool started() const { return child_ > 0 && master_ >= 0; }

    // Reads the screen until `text` has appeared after what earlier calls
    // saw. False when it does not appear within a few seconds (or the
    // program ends first).
    bool see(std::string_view text) {
        const long long deadline = milliseconds_now() + 5000;
        for (;;) {
            const std::size_t at = screen_.find(text, seen_);
            if (at != std::string::npos) {
                seen_ = at + text.size();
                return true;
            }
            const long long left = deadline - milliseconds_now();
            if (left <= 0 || !read_some(static_cast<int>(left)))
                return false;
        }
    }

    // Types `keys` on the keyboard.
    void type(std::string_view keys) {
        while (!keys.empty()) {
            const ssize_t written = write(master_, keys.data(), keys.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            keys.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Reads the rest of the screen until the program has ended, and gives
    // its exit status (-1 when it did not end normally in time).
    int finish() {
        const long long deadline = milliseconds_now() + 5000;
        while (milliseconds_now() < deadline && read_some(200)) {
        }
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(child_, &status, WNOHANG);
            if (done == child_)
                break;
            if (milliseconds_now() >= deadline)
                return -1;
            usleep(10000);
        }
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& screen() const { return screen_; }

private:
    // Appends what the terminal shows within `timeout_ms`. False once the
    // program has closed the terminal, or when nothing came in time.
    bool read_some(int timeout_ms) {
        pollfd watched{master_, POLLIN, 0};
        const int ready = poll(&watched, 1, timeout_ms);
        if (ready <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0)
            return errno == EINTR;  // EIO: the program's side is closed
        screen_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int master_ = -1;
    pid_t child_ = -1;
    bool waited_ = false;
    std::string screen_;
    std::size_t seen_ = 0;
};

// One exchange: what the program shows, then what the user types.
struct step {
    std::string_view shown;  // empty when the user types at once
    std::string_view typed;  // empty when the user types nothing
};

TEST(terminal, shows_prompts_before_waiting_and_the_whole_screen) {
    terminal_session session;
    ASSERT_TRUE(session.started());

    // The seven lines of the malformed-element session. Elements that the
    // program answers with nothing are typed one after the other.
    const step steps[] = {
        {"Enter number of test elements (0-10).\r\n", "4\n"},
        {"Enter the test elements, one per line.\r\n", "12\n"},
        {"", "-3\n"},
        {"", "x\n"},
        // The re-entry prompt leaves its line open: it must reach the
        // screen without a line end to push it out.
        {" value 'x' that you entered was not valid \r\n please re-enter ", "7\n"},
        {" please continue on :\r\n", "0\n"},
        {"Input value for which to search: \r\n", "7\n"},
        {"Search value found at location  3\r\n", ""},
    };
    for (const step& s : steps) {
        if (!s.shown.empty()) {
            ASSERT_TRUE(session.see(s.shown))
                << "not on the screen before the answer: \"" << s.shown << "\"\nscreen so far:\n"
                << session.screen();
        }
        session.type(s.typed);
    }
    EXPECT_EQ(session.finish(), 0) << session.screen();

    // The whole screen: the program's lines, the terminal's echo of each
    // typed line, and CR LF at every line end.
    EXPECT_EQ(session.screen(),
              "Enter number of test elements (0-10).\r\n"
              "4\r\n"
              "Enter the test elements, one per line.\r\n"
              "12\r\n"
              "-3\r\n"
              "x\r\n"
              " value 'x' that you entered was not valid \r\n"
              " please re-enter 7\r\n"
              " please continue on :\r\n"
              "0\r\n"
              "Input value for which to search: \r\n"
              "7\r\n"
              "Search value found at location  3\r\n");
}

TEST(terminal, end_of_input_at_re_entry_ends_the_line_before_report) {
    terminal_session session;
    ASSERT_TRUE(session.started());

    ASSERT_TRUE(session.see("Enter number of test elements (0-10).\r\n")) << session.screen();
    session.type("2\n");
    ASSERT_TRUE(session.see("Enter the test elements, one per line.\r\n")) << session.screen();
    session.type("x\n");
    ASSERT_TRUE(session.see(" please re-enter ")) << session.screen();
    // The end-of-input key at the start of a line: the terminal echoes
    // nothing and the program's read meets end of input.
    session.type("\x04");
    EXPECT_EQ(session.finish(), 1) << session.screen();

    // Standard error shares the terminal: the open line is ended first.
    EXPECT_EQ(session.screen(),
              "Enter number of test elements (0-10).\r\n"
              "2\r\n"
              "Enter the test elements, one per line.\r\n"
              "x\r\n"
              " value 'x' that you entered was not valid \r\n"
              " please re-enter \r\n"
              "\r\n"
              "raised RUNTIME.IO_EXCEPTIONS.END_ERROR : a-textio:409\r\n");
}

}  // namespace
