// get_immediate on a terminal: a pseudo-terminal stands for the user's
// console and is the standard input of a child process that reads keys.
// A key is taken as soon as it is typed, without Enter and without echo;
// polling (the form that never waits) keeps the terminal raw from one poll
// to the next, until a read that waits. The terminal's settings afterwards
// are the ones it had before: after the read, after the polling, and
// however the run ends meanwhile (Ctrl-C, any signal whose default action
// ends the process, a failure on another thread, the normal end); Ctrl-Z
// hands the terminal back in line mode while the child is stopped.
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
#include "text_io/integer_io.hpp"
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

// Waits up to 5 seconds for `condition` to hold; false if it does not.
template <class Condition>
bool wait_until(Condition condition) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (condition())
            return true;
        pause_a_little();
    }
    return false;
}

// Waits for the terminal on `descriptor` to leave line mode, as a read in
// raw mode makes it; false if it does not.
bool wait_until_raw(int descriptor) {
    return wait_until([descriptor] { return !line_mode(settings_of(descriptor)); });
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
    bool wait_until_line_mode() const {
        return wait_until([this] { return line_mode(settings()); });
    }
    // Waits until `count` bytes typed wait in the terminal, read by nobody
    // yet: in raw mode, what a read would give at once.
    bool wait_until_waiting(int count) const {
        return wait_until([this, count] {
            int waiting = 0;
            return ::ioctl(terminal_, FIONREAD, &waiting) == 0 && waiting >= count;
        });
    }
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

// The end of the child's run, as runtime::run ends one: the shut-down
// puts a polled terminal back.
void end_the_run() {
    failures::begin_normal_end();
    failures::shut_down();
    failures::finish_normal_end();
}

// Polls standard input once; gives whether a key was there. The terminal
// is raw from here on.
bool poll_once() {
    char key = '#';
    bool available = false;
    text_io::get_immediate(key, available);
    return available;
}

// Polls standard input until `count` keys have come, with a little pause
// after each poll that found none; gives the keys (fewer when they do not
// come within some 10 seconds).
std::string poll_for_keys(std::size_t count) {
    std::string keys;
    for (int polls = 0; polls < 2000 && keys.size() < count; ++polls) {
        char key = '\0';
        bool available = false;
        text_io::get_immediate(key, available);
        if (available)
            keys += key;
        else
            pause_a_little();
    }
    return keys;
}

// A pipe by which the test lets a child go on, once it has done to the
// terminal what the child waits for.
class go_ahead {
public:
    go_ahead() {
        if (::pipe(ends_) != 0)
            std::abort();
    }
    ~go_ahead() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    go_ahead(const go_ahead&) = delete;
    go_ahead& operator=(const go_ahead&) = delete;

    void give() const { write_all(ends_[1], "!"); }
    // In the child: whether the test let it go on.
    bool wait() const {
        char given = 0;
        return ::read(ends_[0], &given, 1) == 1;
    }

private:
    int ends_[2] = {-1, -1};
};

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

// Polling: between two polls the terminal stays raw, so the keys typed
// then arrive as typed, unechoed. In line mode the DEL would erase the
// "a" and the Ctrl-D would end the line before the child saw either, and
// the terminal would echo them.
TEST(PollingATerminal, KeysBetweenPollsComeAsTyped) {
    pseudo_terminal terminal;
    const std::string before = described(terminal.settings());
    const go_ahead keys_typed;
    termios between{};
    bool typed = false;
    bool all_waiting = false;
    child_options options;
    options.timeout_seconds = 10;
    options.on_output = [&](int, std::string_view out) {
        if (typed || out.find("polled\n") == std::string_view::npos)
            return;
        typed = true;
        between = terminal.settings();
        terminal.type("a\x7f\x04\rb");
        all_waiting = terminal.wait_until_waiting(5);
        keys_typed.give();
    };
    const child_result result = run_in_child(
        [&] {
            start_child(terminal);
            write_all(1, poll_once() ? "something already\n" : "polled\n");
            if (!keys_typed.wait())
                return 2;
            write_all(1, "got " + visible(poll_for_keys(5)) + "\n");
            end_the_run();
            return 0;
        },
        options);
    EXPECT_EQ(result, (child_result{"polled\ngot a\\x7f\\x04\\nb\n", "", 0}));
    EXPECT_EQ(between.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ISIG});
    EXPECT_TRUE(all_waiting);
    EXPECT_EQ(visible(terminal.screen()), "");
    EXPECT_EQ(described(terminal.settings()), before);
}

// What the child does once it has polled: it reads or looks, and says
// what it got.
void say(std::string_view what) { write_all(1, what); }

void get_a_character() { say("read " + std::string(1, text_io::get())); }
void get_a_string() {
    std::array<char, 2> two{};
    text_io::get(two);
    say("read " + std::string(two.data(), two.size()));
}
void get_a_line() { say("read " + text_io::get_line()); }
void get_a_number() {
    std::int32_t number = 0;
    text_io::integer_text_io::get(number);
    say("read " + std::to_string(number));
}
void skip_a_line() {
    text_io::skip_line();
    say("skipped to line " + std::to_string(text_io::standard_in->line));
}
void look_ahead() {
    char next = '#';
    bool line_ends = false;
    text_io::look_ahead(next, line_ends);
    say(line_ends ? "looked at a line end" : "looked at " + std::string(1, next));
}
void ask_end_of_line() { say(text_io::end_of_line() ? "end of line" : "not end of line"); }
void ask_end_of_file() { say(text_io::end_of_file() ? "end of file" : "not end of file"); }
// As a program that reads with C stdio, or runs another program, does.
void read_the_descriptor() {
    char bytes[16];
    const ssize_t got = ::read(0, bytes, sizeof bytes);
    say("read " + visible(std::string_view(bytes, got > 0 ? static_cast<std::size_t>(got) : 0)));
}
void end_polling_then_read_the_descriptor() {
    text_io::end_polling();
    read_the_descriptor();
}
void close_then_read_the_descriptor() {
    text_io::file_type input = text_io::standard_input();
    text_io::close(input);
    read_the_descriptor();
}

struct after_polling_case {
    const char* name;
    std::string_view typed_polling;  // typed while polling, before `then`
    std::size_t polled;              // the keys of them that the polls take
    void (*then)();
    std::string_view typed_after;  // typed once line mode is back, if `then` waits
    std::string said;              // what `then` says, and the terminal's mode after it
};

// What the terminal shows for keys typed in line mode: the keys, Enter
// as a new line.
std::string echo_of(std::string_view typed) {
    std::string shown;
    for (const char key : typed)
        shown += key == '\r' ? std::string("\r\n") : std::string(1, key);
    return shown;
}

// A read that may wait ends the polling first: the user's next keys are
// echoed and edited, as for any read of lines. A look that has what it
// needs read ahead (the rest of what came with a key) does not wait, and
// the polling goes on.
TEST(PollingATerminal, EndsWithAReadThatWaits) {
    const after_polling_case cases[] = {
        {"get", "", 0, get_a_character, "7\r", "read 7, line mode"},
        {"get of a string", "", 0, get_a_string, "ab\r", "read ab, line mode"},
        {"get_line", "", 0, get_a_line, "hello\r", "read hello, line mode"},
        {"get of a number", "", 0, get_a_number, "42\r", "read 42, line mode"},
        {"skip_line", "", 0, skip_a_line, "junk\r", "skipped to line 2, line mode"},
        {"look_ahead, nothing read ahead", "", 0, look_ahead, "x\r", "looked at x, line mode"},
        {"end_of_line, nothing read ahead", "", 0, ask_end_of_line, "x\r",
         "not end of line, line mode"},
        {"end_of_file, only a line mark read ahead", "a\r", 1, ask_end_of_file, "z\r",
         "not end of file, line mode"},
        {"look_ahead at the key typed with the one polled", "ab", 1, look_ahead, "",
         "looked at b, raw"},
        {"end_of_line at the Enter typed with the key polled", "a\r", 1, ask_end_of_line, "",
         "end of line, raw"},
        {"end_of_file at a key typed after the line marks", "a\r\rb", 1, ask_end_of_file, "",
         "not end of file, raw"},
        {"end_polling, then a read of the descriptor", "", 0,
         end_polling_then_read_the_descriptor, "w\r", "read w\\n, line mode"},
        {"close, then a read of the descriptor", "", 0, close_then_read_the_descriptor, "w\r",
         "read w\\n, line mode"},
    };
    for (const after_polling_case& row : cases) {
        SCOPED_TRACE(row.name);
        pseudo_terminal terminal;
        const std::string before = described(terminal.settings());
        const go_ahead keys_typed;
        bool raw_between = false;
        bool line_mode_back = true;
        bool typed = false;
        child_options options;
        options.timeout_seconds = 10;
        options.on_output = [&](int, std::string_view out) {
            if (typed || out.find("polled\n") == std::string_view::npos)
                return;
            typed = true;
            raw_between = !line_mode(terminal.settings());
            terminal.type(row.typed_polling);
            terminal.wait_until_waiting(static_cast<int>(row.typed_polling.size()));
            keys_typed.give();
            if (row.typed_after.empty())
                return;
            line_mode_back = terminal.wait_until_line_mode();
            terminal.type(row.typed_after);
        };
        const child_result result = run_in_child(
            [&] {
                start_child(terminal);
                write_all(1, poll_once() ? "something already\n" : "polled\n");
                if (!keys_typed.wait() || poll_for_keys(row.polled).size() != row.polled)
                    return 2;
                row.then();
                say(line_mode(settings_of(0)) ? ", line mode\n" : ", raw\n");
                end_the_run();
                return 0;
            },
            options);
        EXPECT_EQ(result, (child_result{"polled\n" + row.said + "\n", "", 0}));
        EXPECT_TRUE(raw_between);
        EXPECT_TRUE(line_mode_back);
        EXPECT_EQ(visible(terminal.screen()), visible(echo_of(row.typed_after)));
        EXPECT_EQ(described(terminal.settings()), before);
    }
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

// Sends `signal` to a child that polls, or whose read waits: it still
// dies of that signal, and the terminal is as it was.
void expect_settings_back_after(int signal) {
    for (const bool polling : {true, false}) {
        SCOPED_TRACE(std::string(polling ? "polling, " : "waiting, ") + ::strsignal(signal));
        pseudo_terminal terminal;
        const std::string before = described(terminal.settings());
        const watched_run run = run_watched(
            terminal,
            [&] {
                start_child(terminal);
                // As a shell leaves it; the test's own process ignores
                // SIGPIPE.
                std::signal(signal, SIG_DFL);
                if (!polling) {
                    read_a_key();
                    return 0;
                }
                write_all(1, poll_once() ? "something already\n" : "waiting\n");
                poll_for_keys(1);
                return 2;
            },
            [&](int child) { ::kill(child, signal); });
        ASSERT_TRUE(run.seen_raw);
        EXPECT_EQ(run.result, (child_result{"waiting\n", "", -1, signal}));
        EXPECT_EQ(described(terminal.settings()), before);
    }
}

// Every signal whose default action ends the process.
TEST(ImmediateOnATerminal, SettingsBackAfterEachSignal) {
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGPIPE, SIGTERM, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR,
                             SIGRTMIN})
        expect_settings_back_after(signal);
}

// Apart from the others, so that a run under memcheck can leave them out:
// memcheck keeps the last real-time signal for itself, does not pass
// SIGSTKFLT on, and fails an assertion of its own now and then when
// SIGSYS is sent from another process.
TEST(ImmediateOnATerminal, SettingsBackAfterRareSignals) {
    for (const int signal : {SIGSYS, SIGSTKFLT, SIGRTMAX})
        expect_settings_back_after(signal);
}

// A handler the program installed before it polled is called, with what
// the signal carries (who sent it), and the polling goes on raw after it;
// a signal the program ignores stays ignored while it polls; both
// dispositions are the program's again once the polling ends.
TEST(PollingATerminal, OwnHandlerCalledIgnoredLeft) {
    pseudo_terminal terminal;
    const std::string before = described(terminal.settings());
    int step = 0;
    bool raw_again = false;
    child_options options;
    options.timeout_seconds = 10;
    options.on_output = [&](int child, std::string_view out) {
        if (step == 0 && out.find("polling\n") != std::string_view::npos) {
            step = 1;
            ::kill(child, SIGUSR2);
            ::kill(child, SIGUSR1);
        }
        if (step == 1 && out.find("handled") != std::string_view::npos) {
            step = 2;
            raw_again = terminal.wait_until_raw();
            terminal.type("q");
        }
    };
    const child_result result = run_in_child(
        [&] {
            start_child(terminal);
            struct sigaction own {};
            own.sa_sigaction = [](int, siginfo_t* info, void*) {
                write_all(1, info->si_code == SI_USER && info->si_pid == ::getppid()
                                 ? "handled, sent by the test\n"
                                 : "handled, sender lost\n");
            };
            own.sa_flags = SA_SIGINFO;
            ::sigemptyset(&own.sa_mask);
            ::sigaction(SIGUSR1, &own, nullptr);
            std::signal(SIGUSR2, SIG_IGN);
            const bool something_already = poll_once();
            struct sigaction seen {};
            ::sigaction(SIGUSR2, nullptr, &seen);
            write_all(1, something_already          ? "something already\n"
                         : seen.sa_handler == SIG_IGN ? "polling\n"
                                                      : "SIGUSR2 caught\n");
            write_all(1, "got " + poll_for_keys(1) + "\n");
            text_io::end_polling();
            ::sigaction(SIGUSR1, nullptr, &seen);
            const bool own_back = seen.sa_sigaction == own.sa_sigaction;
            ::sigaction(SIGUSR2, nullptr, &seen);
            write_all(1, own_back && seen.sa_handler == SIG_IGN ? "dispositions back\n"
                                                                : "dispositions lost\n");
            end_the_run();
            return 0;
        },
        options);
    EXPECT_TRUE(raw_again);
    EXPECT_EQ(result, (child_result{"polling\nhandled, sent by the test\ngot q\n"
                                    "dispositions back\n",
                                    "", 0}));
    EXPECT_EQ(visible(terminal.screen()), "");
    EXPECT_EQ(described(terminal.settings()), before);
}

// Job control, as a shell does it: the child stands for the shell (its
// session's leader), and runs the poller as a job of its own in the
// foreground. Ctrl-Z stops the poller with its terminal back in line
// mode; continued, it polls raw again and takes the next key.
int shell_with_a_polling_job(const pseudo_terminal& terminal, const go_ahead& continue_it) {
    terminal.become_standard_input();
    const pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        if (!wait_until([] { return ::tcgetpgrp(0) == ::getpgrp(); }))
            std::exit(3);
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        failures::start();
        failures::install_fault_handler();
        text_io::open_standard_files();
        write_all(1, poll_once() ? "something already\n" : "polling\n");
        write_all(1, "got " + poll_for_keys(1) + "\n");
        end_the_run();
        std::exit(0);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(0, job);
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) {
        write_all(1, "not stopped\n");
        return 2;
    }
    write_all(1, WSTOPSIG(status) == SIGTSTP ? "stopped by Ctrl-Z\n"
                                             : "stopped by signal " +
                                                   std::to_string(WSTOPSIG(status)) + "\n");
    if (!continue_it.wait())
        return 2;
    ::kill(job, SIGCONT);
    if (::waitpid(job, &status, 0) != job)
        return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// (A run under memcheck leaves this out: memcheck does not stop a process
// for a stop signal that its handler raises again.)
TEST(PollingATerminal, CtrlZPutsBackContinueRaw) {
    pseudo_terminal terminal;
    const std::string before = described(terminal.settings());
    const go_ahead continue_it;
    int step = 0;
    std::string while_stopped;
    bool raw_again = false;
    child_options options;
    options.timeout_seconds = 10;
    options.on_output = [&](int, std::string_view out) {
        if (step == 0 && out.find("polling\n") != std::string_view::npos) {
            step = 1;
            terminal.type("\x1a");
        }
        if (step == 1 && out.find("stopped") != std::string_view::npos) {
            step = 2;
            while_stopped = described(terminal.settings());
            continue_it.give();
            raw_again = terminal.wait_until_raw();
            terminal.type("q");
        }
    };
    const child_result result =
        run_in_child([&] { return shell_with_a_polling_job(terminal, continue_it); }, options);
    EXPECT_EQ(result, (child_result{"polling\nstopped by Ctrl-Z\ngot q\n", "", 0}));
    EXPECT_EQ(while_stopped, before);
    EXPECT_TRUE(raw_again);
    EXPECT_EQ(visible(terminal.screen()), "");
    EXPECT_EQ(described(terminal.settings()), before);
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
