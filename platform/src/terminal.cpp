#include "platform/terminal.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace runtime::platform {
namespace {

// The signals that end a run from the keyboard (Ctrl-C, Ctrl-\) or at
// another process's request, and that the raw mode must not outlive.
constexpr int ending_signals[] = {SIGINT, SIGQUIT, SIGTERM};
constexpr int ending_signal_count = sizeof ending_signals / sizeof ending_signals[0];

// The terminal of the raw read under way, its settings before and in raw
// mode, and the dispositions the handlers took over. Written by
// enter_raw_mode before anything can read them: the handlers are installed
// after the settings are saved, and the terminal goes raw last.
int raw_descriptor = -1;
termios settings_before{};
termios raw_settings{};
struct sigaction disposition_before[ending_signal_count] = {};
bool caught[ending_signal_count] = {};

// Lock-free flags, so that a signal handler may read and write them:
//   session_open  a raw read holds the terminal (one at a time);
//   raw_wanted    its read still waits, so raw mode comes back after a
//                 handler of the program's own that lets the run go on;
//   terminal_raw  the terminal holds raw_settings now;
//   run_ending    the end of the run has put the settings back for good.
std::atomic<bool> session_open{false};
std::atomic<bool> raw_wanted{false};
std::atomic<bool> terminal_raw{false};
std::atomic<bool> run_ending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void put_back_settings() noexcept {
    if (terminal_raw.exchange(false))
        ::tcsetattr(raw_descriptor, TCSANOW, &settings_before);
}

void make_raw_again() noexcept {
    if (!terminal_raw.exchange(true))
        ::tcsetattr(raw_descriptor, TCSANOW, &raw_settings);
}

int index_of(int signal) noexcept {
    for (int index = 0; index < ending_signal_count; ++index)
        if (ending_signals[index] == signal)
            return index;
    return 0;
}

void on_ending_signal(int signal);

// SA_RESTART: the read that waits goes on waiting after a handler of the
// program's own has let the run go on.
struct sigaction this_layers_handler() noexcept {
    struct sigaction handler {};
    handler.sa_handler = &on_ending_signal;
    handler.sa_flags = SA_RESTART;
    ::sigemptyset(&handler.sa_mask);
    return handler;
}

// Only calls that a signal handler may make.
void on_ending_signal(int signal) {
    const int errno_before = errno;
    const int index = index_of(signal);
    put_back_settings();
    // The signal again, with the disposition it had before: blocked while
    // this handler runs, so it is let in here, at once. The default action
    // ends the process now, with this signal as its cause.
    ::sigaction(signal, &disposition_before[index], nullptr);
    ::raise(signal);
    sigset_t just_this;
    ::sigemptyset(&just_this);
    ::sigaddset(&just_this, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    // Still running: a handler of the program's own took the signal and
    // let the run go on, and the read still waits for its key.
    if (raw_wanted.load() && !run_ending.load()) {
        const struct sigaction handler = this_layers_handler();
        ::sigaction(signal, &handler, nullptr);
        make_raw_again();
    }
    errno = errno_before;
}

// A signal the process ignores ends nothing: it is left ignored, and so
// is not caught.
void catch_ending_signals() {
    const struct sigaction handler = this_layers_handler();
    for (int index = 0; index < ending_signal_count; ++index) {
        caught[index] = false;
        if (::sigaction(ending_signals[index], &handler, &disposition_before[index]) != 0)
            continue;
        const bool ignored = (disposition_before[index].sa_flags & SA_SIGINFO) == 0 &&
                             disposition_before[index].sa_handler == SIG_IGN;
        if (ignored)
            ::sigaction(ending_signals[index], &disposition_before[index], nullptr);
        else
            caught[index] = true;
    }
}

void release_ending_signals() {
    for (int index = 0; index < ending_signal_count; ++index)
        if (caught[index])
            ::sigaction(ending_signals[index], &disposition_before[index], nullptr);
}

}  // namespace

bool enter_raw_mode(stream s) {
    if (s == nullptr || run_ending.load())
        return false;
    const int descriptor = fileno(s);
    termios current{};
    if (descriptor < 0 || ::tcgetattr(descriptor, &current) != 0)
        return false;
    bool was_open = false;
    if (!session_open.compare_exchange_strong(was_open, true))
        return false;
    raw_descriptor = descriptor;
    settings_before = current;
    raw_settings = current;
    raw_settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw_settings.c_cc[VMIN] = 1;
    raw_settings.c_cc[VTIME] = 0;

    raw_wanted.store(true);
    catch_ending_signals();
    // Noted as raw before it is: a signal that comes between the two then
    // puts back settings that are still the user's, which is harmless, and
    // one that comes after finds raw mode noted.
    terminal_raw.store(true);
    if (::tcsetattr(descriptor, TCSANOW, &raw_settings) != 0) {
        terminal_raw.store(false);
        leave_raw_mode();
        return false;
    }
    return true;
}

void leave_raw_mode() {
    // The read is over first, so that a signal from here on puts the
    // settings back and never makes the terminal raw again; the handlers go
    // once the settings are back.
    raw_wanted.store(false);
    put_back_settings();
    release_ending_signals();
    session_open.store(false);
}

void restore_terminal_at_end() noexcept {
    run_ending.store(true);
    raw_wanted.store(false);
    put_back_settings();
}

}  // namespace runtime::platform
