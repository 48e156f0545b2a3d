#include "platform/terminal.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace runtime::platform {
namespace {

// What this layer's handler does with a signal that comes while the
// terminal is raw.
enum class reaction : unsigned char {
    none,       // not caught
    ends,       // the default action ends the process
    ticks,      // ends it too, but comes often to a handler of the program's
    stops,      // the default action stops the process (job control)
    continues,  // SIGCONT
};

struct caught_signal {
    int number;
    reaction what;
};

// Every signal whose default action ends or stops the process, except
// those that cannot be caught (SIGKILL, SIGSTOP), SIGTRAP, and the
// processor faults; the real-time signals are added to these at run time,
// since SIGRTMIN and SIGRTMAX are not constants.
constexpr caught_signal fixed_signals[] = {
    {SIGHUP, reaction::ends},      {SIGINT, reaction::ends},     {SIGQUIT, reaction::ends},
    {SIGABRT, reaction::ends},     {SIGPIPE, reaction::ends},    {SIGTERM, reaction::ends},
    {SIGUSR1, reaction::ends},     {SIGUSR2, reaction::ends},    {SIGXCPU, reaction::ends},
    {SIGXFSZ, reaction::ends},     {SIGIO, reaction::ends},      {SIGSYS, reaction::ends},
#ifdef SIGPWR
    {SIGPWR, reaction::ends},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, reaction::ends},
#endif
    {SIGALRM, reaction::ticks},    {SIGVTALRM, reaction::ticks}, {SIGPROF, reaction::ticks},
    {SIGTSTP, reaction::stops},    {SIGTTIN, reaction::stops},   {SIGTTOU, reaction::stops},
    {SIGCONT, reaction::continues},
};

// Indexed by signal number. The reactions are set once, before the first
// handler is installed; the dispositions before this layer's handlers are
// written before each is installed and read by the handler.
reaction reaction_of[NSIG] = {};
struct sigaction disposition_before[NSIG] = {};
bool caught[NSIG] = {};

// The raw terminal: a descriptor of its own (so that closing the stream
// it was raw for leaves the putting back something to work on), its
// settings before and in raw mode. Written before anything can read them:
// the handlers are installed after the settings are saved, and the
// terminal goes raw last.
int raw_descriptor = -1;
termios settings_before{};
termios raw_settings{};

// Lock-free flags, so that a signal handler may read and write them:
//   session_open  a read or a hold has a terminal (one at a time);
//   held_stream   the stream whose terminal a hold keeps raw, or null;
//   raw_wanted    a read waits or a hold lasts: raw mode comes back after a
//                 handler of the program's own that lets the run go on,
//                 and after a stop;
//   terminal_raw  the terminal holds raw_settings now;
//   run_ending    the end of the run has put the settings back for good.
std::atomic<bool> session_open{false};
std::atomic<stream> held_stream{nullptr};
std::atomic<bool> raw_wanted{false};
std::atomic<bool> terminal_raw{false};
std::atomic<bool> run_ending{false};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<stream>::is_always_lock_free);

// Whether the terminal is this process's to set: a process that job
// control has sent to the background must not write its settings over
// those of the foreground job (the shell's own, while it reads a command).
// A terminal that is not this process's controlling terminal has no
// foreground to ask about, and counts as its own.
bool in_foreground() noexcept {
    const pid_t foreground = ::tcgetpgrp(raw_descriptor);
    return foreground < 0 || foreground == ::getpgrp();
}

void put_back_settings() noexcept {
    if (terminal_raw.exchange(false) && in_foreground())
        ::tcsetattr(raw_descriptor, TCSANOW, &settings_before);
}

// Raw again while a read or a hold wants it, the run goes on and the
// terminal is this process's. `settings_unknown`: the terminal was out of
// this process's hands (stopped), and whoever had it may have set it, so
// it is set raw whatever this layer last made it.
void make_raw_again(bool settings_unknown = false) noexcept {
    if (!raw_wanted.load() || run_ending.load())
        return;
    if (!in_foreground()) {
        terminal_raw.store(false);
        return;
    }
    if (!terminal_raw.exchange(true) || settings_unknown)
        ::tcsetattr(raw_descriptor, TCSANOW, &raw_settings);
}

void on_signal(int signal, siginfo_t* info, void* context);

// SA_RESTART: the read that waits goes on waiting after a handler of the
// program's own has let the run go on, or after a stop.
struct sigaction this_layers_handler() noexcept {
    struct sigaction handler {};
    handler.sa_sigaction = &on_signal;
    handler.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigemptyset(&handler.sa_mask);
    return handler;
}

bool is_this_layers(const struct sigaction& disposition) noexcept {
    return (disposition.sa_flags & SA_SIGINFO) != 0 && disposition.sa_sigaction == &on_signal;
}

// The signal again, with its default action: blocked while this handler
// runs, so it is let in here, at once. The process ends, with this signal
// as its cause, or stops until it is continued (or goes on at once: a stop
// signal is dropped in a process group that no shell controls).
void take_default_action(int signal) noexcept {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigemptyset(&default_action.sa_mask);
    ::sigaction(signal, &default_action, nullptr);
    ::raise(signal);
    sigset_t just_this;
    ::sigemptyset(&just_this);
    ::sigaddset(&just_this, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
    const struct sigaction handler = this_layers_handler();
    ::sigaction(signal, &handler, nullptr);
}

// A handler of the program's own (or a profiler's), called as the kernel
// would call it: with the signal's information and the context it
// interrupted, which a profiler reads its sample from, and with the
// signals it asked to block blocked. Raising the signal again instead
// would hand it this handler's context and the information of a raise.
void call_handler(const struct sigaction& handler, int signal, siginfo_t* info,
                  void* context) noexcept {
    sigset_t mask_before;
    ::pthread_sigmask(SIG_BLOCK, &handler.sa_mask, &mask_before);
    if ((handler.sa_flags & SA_SIGINFO) != 0)
        handler.sa_sigaction(signal, info, context);
    else
        handler.sa_handler(signal);
    ::pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
}

// Only calls that a signal handler may make.
void on_signal(int signal, siginfo_t* info, void* context) {
    const int errno_before = errno;
    const struct sigaction before = disposition_before[signal];
    const bool by_default = before.sa_handler == SIG_DFL;
    // Ignored: caught only in the moment before this layer saw it was.
    const bool own_handler = !by_default && before.sa_handler != SIG_IGN;
    switch (reaction_of[signal]) {
    case reaction::none:
        break;
    case reaction::continues:
        make_raw_again(true);
        if (own_handler)
            call_handler(before, signal, info, context);
        break;
    case reaction::ticks:
        if (own_handler) {
            call_handler(before, signal, info, context);
            break;
        }
        [[fallthrough]];
    case reaction::ends:
    case reaction::stops:
        put_back_settings();
        if (by_default)
            take_default_action(signal);
        else if (own_handler)
            call_handler(before, signal, info, context);
        // Still running: continued after a stop, or a handler of the
        // program's own let the run go on, and a read or a hold still
        // wants raw mode.
        make_raw_again(reaction_of[signal] == reaction::stops);
        break;
    }
    errno = errno_before;
}

void note_reactions() {
    static const bool noted = [] {
        for (const caught_signal& entry : fixed_signals)
            reaction_of[entry.number] = entry.what;
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
            reaction_of[signal] = reaction::ends;
        return true;
    }();
    static_cast<void>(noted);
}

// A signal the process ignores ends nothing: it is left ignored, and so
// is not caught. Each disposition is read before this layer's handler
// replaces it, so that the handler never runs without it.
void catch_signals() {
    note_reactions();
    const struct sigaction handler = this_layers_handler();
    for (int signal = 1; signal < NSIG; ++signal) {
        caught[signal] = false;
        if (reaction_of[signal] == reaction::none ||
            ::sigaction(signal, nullptr, &disposition_before[signal]) != 0 ||
            disposition_before[signal].sa_handler == SIG_IGN)
            continue;
        caught[signal] = ::sigaction(signal, &handler, nullptr) == 0;
    }
}

// A handler that the program installed meanwhile is the program's choice,
// and stays.
void release_signals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!caught[signal])
            continue;
        caught[signal] = false;
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) == 0 && is_this_layers(now))
            ::sigaction(signal, &disposition_before[signal], nullptr);
    }
}

void close_session() {
    // The read or the hold is over first, so that a signal from here on
    // puts the settings back and never makes the terminal raw again; the
    // handlers go once the settings are back.
    raw_wanted.store(false);
    held_stream.store(nullptr);
    put_back_settings();
    release_signals();
    ::close(raw_descriptor);
    raw_descriptor = -1;
    session_open.store(false);
}

bool open_session(stream s) {
    if (s == nullptr || run_ending.load())
        return false;
    const int descriptor = fileno(s);
    termios current{};
    if (descriptor < 0 || ::tcgetattr(descriptor, &current) != 0)
        return false;
    bool was_open = false;
    if (!session_open.compare_exchange_strong(was_open, true))
        return false;
    // Not inherited by a program that this one starts.
    raw_descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (raw_descriptor < 0) {
        session_open.store(false);
        return false;
    }
    settings_before = current;
    raw_settings = current;
    raw_settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw_settings.c_cc[VMIN] = 1;
    raw_settings.c_cc[VTIME] = 0;

    raw_wanted.store(true);
    catch_signals();
    if (!in_foreground())
        return true;
    // Noted as raw before it is: a signal that comes between the two then
    // puts back settings that are still the user's, which is harmless, and
    // one that comes after finds raw mode noted.
    terminal_raw.store(true);
    if (::tcsetattr(raw_descriptor, TCSANOW, &raw_settings) != 0) {
        terminal_raw.store(false);
        close_session();
        return false;
    }
    return true;
}

}  // namespace

bool enter_raw_mode(stream s) { return open_session(s); }

void leave_raw_mode() { close_session(); }

bool hold_raw_mode(stream s) {
    if (s != nullptr && held_stream.load() == s) {
        if (!terminal_raw.load()) [[unlikely]]
            make_raw_again();
        return true;
    }
    if (!open_session(s))
        return false;
    held_stream.store(s);
    return true;
}

void release_raw_mode() {
    if (held_stream.load() != nullptr)
        close_session();
}

void restore_terminal_at_end() noexcept {
    run_ending.store(true);
    raw_wanted.store(false);
    put_back_settings();
}

}  // namespace runtime::platform
