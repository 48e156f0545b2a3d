// get_immediate on a terminal: a pseudo-terminal stands for the user's
// console and is the standard input of a child process that reads one key.
// The key is taken as soon as it is typed, without Enter and without echo,
// and the terminal's settings afterwards are the ones it had before: after
// the read, and however the run ends while the read waits (Ctrl-C, a
// termination signal, a failure on another thread, the normal end).
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "failures/end_of_run.hpp"
#include "failures/exception_data.hpp"
#include "failures/faults.hpp"
#include "failures/raise.hpp"
#include "failures/shut_down.hpp"
#include "test_support/child_process.hpp"
#include "test_support/console_settings.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/visible_bytes.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace {

using namespace test_support;

// Every setting, so that two of them compare as text and a difference
// shows.
std::string described(const termios& settings) {
    std::ostringstream text;
    text << "iflag " << settings.c_iflag << ", oflag " << settings.c_oflag << ", cflag "
         << settings.c_cflag << ", lflag " << settings.c_lflag << ", control characters";
    for (const cc_t control : settings.c_cc) text << ' ' << unsigned{control};
    return text.str();
}

termios settings_of(int descriptor) {
    termios settings{};
    ::tcgetattr(descriptor, &settings);
    return settings;
}

bool line_mode(const termios& settings) { return (settings.c_lflag & ICANON) != 0; }

void pause_a_little() {
    const timespec step{0, 5'000'000};
    ::nanosleep(&step, nullptr);
}

// Waits up to 5 seconds for the terminal on `descriptor` to leave line
// mode, as a read in raw mode makes it; false if it does not.
bool wait_until_raw(int descriptor) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (!line_mode(settings_of(descriptor)))
            return true;
        pause_a_little();
    }
    return false;
}

// A pseudo-terminal in the console's usual settings. The test keeps both
// sides open: the keyboard and screen side, and a descriptor of the
// terminal itself to read its settings, during the child's read and after
// the child has gone.
class pseudo_terminal {
public:
    pseudo_terminal() {
        keyboard_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (keyboard_ < 0 || ::grantpt(keyboard_) != 0 || ::unlockpt(keyboard_) != 0)
            std::abort();
        name_ = ::ptsname(keyboard_);
        terminal_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
        const termios usual = console_settings();
        if (terminal_ < 0 || ::tcsetattr(terminal_, TCSANOW, &usual) != 0)
            std::abort();
        ::fcntl(keyboard_, F_SETFL, O_NONBLOCK);
    }
    ~pseudo_terminal() {
        ::close(keyboard_);
        ::close(terminal_);
    }
    pseudo_terminal(const pseudo_terminal&) = delete;
    pseudo_terminal& operator=(const pseudo_terminal&) = delete;

    // In the child: a session of its own, whose controlling terminal this
    // is (so that Ctrl-C reaches it), as its standard input.
    void become_standard_input() const {
        ::close(keyboard_);
        ::close(terminal_);
        ::setsid();
        const int descriptor = ::open(name_.c_str(), O_RDWR);
        ::dup2(descriptor, 0);
        ::close(descriptor);
    }

    termios settings() const { return settings_of(terminal_); }
    bool wait_until_raw() const { return ::wait_until_raw(terminal_); }
    void type(std::string_view keys) { write_all(keyboard_, keys); }

    // What the terminal has shown since the last call: its echo.
    std::string screen() {
        std::string shown;
        char block[256];
        for (ssize_t got = ::read(keyboard_, block, sizeof block); got > 0;
             got = ::read(keyboard_, block, sizeof block))
            shown.append(block, static_cast<std::size_t>(got));
        return shown;
    }

private:
    int keyboard_ = -1;
    int terminal_ = -1;
    std::string name_;
};

// The child's start, as a program's: the failure layer with its fault
// handler, then the standard files; no core file from a quit key.
void start_child(const pseudo_terminal& terminal) {
    terminal.become_standard_input();
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    failures::start();
    failures::install_fault_handler();
    text_io::open_standard_files();
}

// Says "waiting", reads one key, and says which key, where the counters
// stand then.
void read_a_key() {
    write_all(1, "waiting\n");
    char key = '#';
    text_io::get_immediate(key);
    write_all(1, "got " + visible(std::string(1, key)) + ", line " +
                     std::to_string(text_io::standard_in->line) + ", col " +
                     std::to_string(text_io::standard_in->col) + "\n");
}

// Runs `child` with the terminal as its standard input; once it says
// "waiting" and the terminal is raw, `act` (if any) is called with its
// process id.
// Whether the terminal was seen raw, and its settings then, are given
// back.
struct watched_run {
    child_result result;
    bool seen_raw = false;
    termios raw{};
};

watched_run run_watched(pseudo_terminal& terminal, const std::function<int()>& child,
                        const std::function<void(int child)>& act) {
    watched_run run;
    bool acted = false;
    child_options options;
    options.timeout_seconds = 10;
    options.on_output = [&](int pid, std::string_view out) {
        if (acted || out.find("waiting\n") == std::string_view::npos)
            return;
        acted = true;
        if (!act)
            return;
        run.seen_raw = terminal.wait_until_raw();
        run.raw = terminal.settings();
        act(pid);
    };
    run.result = run_in_child(child, options);
    return run;
}

struct key_case {
    const char* name;
    std::string_view typed;
    std::string got;
};

TEST(ImmediateOnATerminal, TakesTheKeyWithoutEnterOrEcho) {
    const key_case cases[] = {
        {"a letter", "k", "got k, line 1, col 2"},
        {"Enter, given as a line mark and counted", "\r", "got \\n, line 2, col 1"},
        {"the end-of-input key is a character", "\x04", "got \\x04, line 1, col 2"},
    };
    for (const key_case& row : cases) {
        SCOPED_TRACE(row.name);
        pseudo_terminal terminal;
        const std::string before = described(terminal.settings());
        const watched_run run = run_watched(
            terminal,
            [&] {
                start_child(terminal);
                read_a_key();
                return 0;
            },
            [&](int) { terminal.type(row.typed); });
        EXPECT_EQ(run.result, (child_result{"waiting\n" + row.got + "\n", "", 0}));
        // Raw while it waited: no line editing, no echo, one key a read;
        // the interrupt keys still on.
        ASSERT_TRUE(run.seen_raw);
        EXPECT_EQ(run.raw.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ISIG});
        EXPECT_EQ(run.raw.c_cc[VMIN], 1);
        EXPECT_EQ(run.raw.c_cc[VTIME], 0);
        EXPECT_EQ(visible(terminal.screen()), "");
        EXPECT_EQ(described(terminal.settings()), before);
    }
}

// The form that never waits asks in raw mode: a key typed without Enter,
// which a terminal in line mode holds back, is ready. The key is typed
// while the terminal is in line mode (it echoes it), and only once the
// echo is on the screen is the child let go on to ask, once.
TEST(ImmediateOnATerminal, NeverWaitingTakesATypedKey) {
    pseudo_terminal terminal;
    const std::string before = described(terminal.settings());
    int go_ahead[2] = {-1, -1};
    ASSERT_EQ(::pipe(go_ahead), 0);
    child_options options;
    options.timeout_seconds = 10;
    bool typed = false;
    std::string echo;
    options.on_output = [&](int, std::string_view out) {
        if (typed || out.find("nothing yet\n") == std::string_view::npos)
            return;
        typed = true;
        terminal.type("q");
        for (int tries = 0; tries < 1000 && echo.empty(); ++tries) {
            pause_a_little();
            echo = terminal.screen();
        }
        write_all(go_ahead[1], "!");
    };
    const child_result result = run_in_child(
        [&] {
            start_child(terminal);
            char key = '#';
            bool available = true;
            text_io::get_immediate(key, available);
            write_all(1, available ? "something already\n" : "nothing yet\n");
            char go = 0;
            if (::read(go_ahead[0], &go, 1) != 1)
                return 2;
            text_io::get_immediate(key, available);
            write_all(1, available ? "got " + visible(std::string(1, key)) + "\n" : "none\n");
            return 0;
        },
        options);
    ::close(go_ahead[0]);
    ::close(go_ahead[1]);
    EXPECT_EQ(echo, "q");
    EXPECT_EQ(result, (child_result{"nothing yet\ngot q\n", "", 0}));
    EXPECT_EQ(described(terminal.settings()), before);
}

// What ends the run while the read waits, on the child's side.
enum class in_child {
    nothing,
    failure_on_another_thread,
    normal_end_while_another_thread_reads,
};

// The thread that ends the run waits for the read to make the terminal
// raw, and says so; the settings may be back before the test's own look
// at the terminal would see them raw.
void wait_for_the_raw_read() {
    write_all(1, wait_until_raw(0) ? "raw\n" : "never raw\n");
}

int child_ended_while_reading(const pseudo_terminal& terminal, in_child also) {
    start_child(terminal);
    switch (also) {
    case in_child::nothing:
        read_a_key();
        return 0;
    case in_child::failure_on_another_thread:
        std::thread([] {
            wait_for_the_raw_read();
            // Nothing can take it: the failure ends the run.
            []() noexcept {
                failures::raise_failure(failures::PROGRAM_ERROR, "raised on another thread");
            }();
        }).detach();
        read_a_key();
        return 0;
    case in_child::normal_end_while_another_thread_reads:
        std::thread(read_a_key).detach();
        wait_for_the_raw_read();
        failures::begin_normal_end();
        failures::shut_down();
        failures::finish_normal_end();
        return 0;
    }
    return 2;
}

struct ending_case {
    const char* name;
    in_child also;
    std::function<void(pseudo_terminal&, int child)> act;
    child_result ended;
};

// Runs the child of `row` on a fresh terminal, ends its run while its read
// waits, and expects its end and the terminal's settings as before.
void expect_settings_back(const ending_case& row) {
    SCOPED_TRACE(row.name);
    pseudo_terminal terminal;
    const std::string before = described(terminal.settings());
    std::function<void(int)> act;
    if (row.act)
        act = [&](int child) { row.act(terminal, child); };
    const watched_run run = run_watched(
        terminal, [&] { return child_ended_while_reading(terminal, row.also); }, act);
    if (row.act) {
        ASSERT_TRUE(run.seen_raw);
    }
    EXPECT_EQ(run.result, row.ended);
    EXPECT_EQ(described(terminal.settings()), before);
}

TEST(ImmediateOnATerminal, SettingsBackHoweverTheRunEnds) {
    const std::function<void(pseudo_terminal&, int)> nothing;  // the child ends its run
    const auto send = [](int signal) {
        return [signal](pseudo_terminal&, int child) { ::kill(child, signal); };
    };
    const auto type = [](std::string_view keys) {
        return [keys](pseudo_terminal& terminal, int) { terminal.type(keys); };
    };
    const ending_case cases[] = {
        {"Ctrl-C: the child still dies of SIGINT", in_child::nothing, type("\x03"),
         {"waiting\n", "", -1, SIGINT}},
        {"Ctrl-\\: the child still dies of SIGQUIT", in_child::nothing, type("\x1c"),
         {"waiting\n", "", -1, SIGQUIT}},
        {"SIGTERM sent", in_child::nothing, send(SIGTERM), {"waiting\n", "", -1, SIGTERM}},
        {"a failure on another thread", in_child::failure_on_another_thread, nothing,
         {"waiting\nraw\n", "\nraised PROGRAM_ERROR : raised on another thread\n", 1, 0}},
        {"the normal end while another thread reads",
         in_child::normal_end_while_another_thread_reads, nothing,
         {"waiting\nraw\n", "", 0, 0}},
    };
    for (const ending_case& row : cases)
        expect_settings_back(row);
}

// Apart from the others, so that a run under memcheck can leave it out:
// memcheck keeps a fault signal that another process sends from a process
// blocked in a terminal read.
TEST(ImmediateOnATerminal, SettingsBackAfterAFaultSignal) {
    expect_settings_back({"a fault signal sent", in_child::nothing,
                          [](pseudo_terminal&, int child) { ::kill(child, SIGSEGV); },
                          {"waiting\n", "\nraised PROGRAM_ERROR : unhandled signal\n", 1, 0}});
}

// A handler of the program's own that lets the run go on: the read goes on
// waiting, raw again, and the handler is the program's again afterwards.
TEST(ImmediateOnATerminal, OwnInterruptHandlerLetsItWait) {
    pseudo_terminal terminal;
    const std::string before = described(terminal.settings());
    int step = 0;
    bool raw_again = false;
    child_options options;
    options.timeout_seconds = 10;
    options.on_output = [&](int, std::string_view out) {
        if (step == 0 && out.find("waiting\n") != std::string_view::npos) {
            step = 1;
            if (terminal.wait_until_raw())
                terminal.type("\x03");
        }
        if (step == 1 && out.find("interrupted\n") != std::string_view::npos) {
            step = 2;
            raw_again = terminal.wait_until_raw();
            terminal.type("k");
        }
    };
    const child_result result = run_in_child(
        [&] {
            start_child(terminal);
            struct sigaction own {};
            own.sa_handler = [](int) { write_all(1, "interrupted\n"); };
            ::sigemptyset(&own.sa_mask);
            ::sigaction(SIGINT, &own, nullptr);
            read_a_key();
            struct sigaction after {};
            ::sigaction(SIGINT, nullptr, &after);
            write_all(1, after.sa_handler == own.sa_handler ? "own handler back\n"
                                                            : "handler lost\n");
            return 0;
        },
        options);
    EXPECT_TRUE(raw_again);
    EXPECT_EQ(result, (child_result{"waiting\ninterrupted\ngot k, line 1, col 2\nown handler back\n",
                                    "", 0}));
    EXPECT_EQ(visible(terminal.screen()), "");
    EXPECT_EQ(described(terminal.settings()), before);
}

}  // namespace
