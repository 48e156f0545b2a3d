// Programs that start through runtime::run and end on each of its roads,
// one per scenario, named by the first argument. What each writes on
// standard output shows which clean-ups ran, and in which order.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "failures/failure.hpp"
#include "failures/faults.hpp"
#include "failures/raise.hpp"
#include "failures/shut_down.hpp"
#include "faulting_operations.hpp"
#include "runtime/command_line.hpp"
#include "runtime/run.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

#include <sys/wait.h>
#include <pthread.h>
#include <unistd.h>

namespace {

void write_into_a_closed_pipe(bool handled) {
    int ends[2];
    if (::pipe(ends) != 0 || ::dup2(ends[1], 1) != 1)
        std::abort();
    ::close(ends[0]);
    ::close(ends[1]);
    text_io::text_file own;
    own.create(text_io::OUT_FILE, runtime::argument(2));
    text_io::put_line(own.handle(), "the file's line");
    try {
        for (int line = 1; line <= 100000; ++line)
            text_io::put_line("a line for nobody");
        text_io::flush(text_io::standard_output());
    } catch (const failures::failure_of<failures::DEVICE_ERROR>&) {
        if (!handled)
            throw;
        text_io::put_line(text_io::standard_error(), "went on");
    }
}


using failures::failure_of;

// Says on standard output when its scope is left.
class clean_up {
public:
    explicit clean_up(std::string_view name) : name_(name) {}
    ~clean_up() {
        text_io::put(name_);
        text_io::put_line(" cleaned up");
    }
    clean_up(const clean_up&) = delete;
    clean_up& operator=(const clean_up&) = delete;

private:
    std::string_view name_;
};

void finalizer_says_so() { text_io::put_line("finalized"); }

void failing_finalizer() { failures::raise_failure(failures::PROGRAM_ERROR, "in a finalizer"); }

void finalizer_throwing_another_exception() { throw std::runtime_error("no failure"); }

[[gnu::noinline]] void raises_in_noexcept() noexcept {
    failures::raise_failure(failures::TASKING_ERROR, "escaped a noexcept function");
}

// Static objects of the body, destroyed after the run: the one made last,
// destroyed first, raises; the other says so if it is ever destroyed.
struct says_when_destroyed {
    ~says_when_destroyed() { static_cast<void>(::write(1, "destroyed later\n", 16)); }
};
struct raises_when_destroyed {
    ~raises_when_destroyed() noexcept(false) {
        failures::raise_failure(failures::PROGRAM_ERROR, "after the run");
    }
};

// Uses some 1 MiB of stack, a page at a time, when destroyed at exit: far
// more than a signal stack holds. Says so when it is done.
[[gnu::noinline]] int deep(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    frame[sizeof frame - 1] = 1;
    if (depth == 0)
        return frame[0];
    return deep(depth - 1) + frame[sizeof frame - 1];
}
struct deep_when_destroyed {
    ~deep_when_destroyed() {
        if (deep(256) == 256)
            static_cast<void>(::write(1, "deep clean-up done\n", 19));
    }
};

[[gnu::noinline]] void faults_in_noexcept() noexcept { faulting::read_at(faulting::null_pointer); }

// Waits a second when destroyed at exit.
struct slow_when_destroyed {
    ~slow_when_destroyed() { ::usleep(1'000'000); }
};

// What main does after the run while its worker fails: waits for the
// worker, sleeps, or returns at once into exit handlers that take a while.
enum class after_the_run { joins, sleeps, exits };

int worker_fails_after_the_run(int argc, char** argv, after_the_run then) {
    static slow_when_destroyed made_before_the_run;
    std::thread worker;
    const int status = runtime::run(argc, argv, [&] {
        worker = std::thread([] {
            ::usleep(100'000);
            failures::raise_failure(failures::TASKING_ERROR, "worker failed");
        });
        text_io::put_line("body done");
    });
    if (then == after_the_run::joins) {
        worker.join();
        return status;
    }
    worker.detach();
    if (then == after_the_run::sleeps)
        ::usleep(1'000'000);
    return status;
}

// How the broken-pipe signal stands in this process: "ignored", "at its
// default" or "caught".
const char* broken_pipe_disposition() {
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    if (now.sa_handler == SIG_IGN)
        return "ignored";
    return now.sa_handler == SIG_DFL ? "at its default" : "caught";
}

// The same, as this program started anew from the body finds it.
std::string broken_pipe_in_a_started_program() {
    // Started by the path it was started by: under a checker that runs it,
    // /proc/self/exe names the checker.
    std::string self(runtime::argument(0));
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], 1);
        ::close(ends[0]);
        ::close(ends[1]);
        char report[] = "report_broken_pipe";
        char* arguments[] = {self.data(), report, nullptr};
        ::execv(self.c_str(), arguments);
        ::_exit(127);
    }
    ::close(ends[1]);
    std::string said;
    char chunk[64];
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<std::size_t>(got));
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

struct scenario {
    const char* name;
    void (*body)();
};

// The main thread writes lines to standard output while its worker fails
// (after the microseconds that the argument after the scenario's name
// gives), then joins the worker: the end of the run comes while main
// writes. Main's next line must wait for that end, not fail on a file that
// it closed, and main's worker, joinable still, must not end the process
// another way as main unwinds.
void main_writes_while_its_worker_fails(void (*fails)()) {
    const auto delay = static_cast<useconds_t>(std::atoi(std::string(runtime::argument(2)).c_str()));
    std::thread worker([fails, delay] {
        ::usleep(delay);
        fails();
    });
    for (int line = 0; line < 1'000'000; ++line)
        text_io::put_line("main line " + std::to_string(line));
    worker.join();
}

// A finalization during which a worker fails: the worker's failure comes
// while the normal end shuts the run-time down.
void worker_fails_meanwhile() {
    std::thread([] { failures::raise_failure(failures::TASKING_ERROR, "during the shut-down"); })
        .detach();
    ::usleep(50'000);
}

[[gnu::noinline]] void raises_use_error_in_noexcept() noexcept {
    failures::raise_failure(failures::USE_ERROR, "in the shut-down");
}

// Blocks for ever in a C stdio read of a pipe that nothing writes, holding
// that stream's lock.
void reads_for_ever() {
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    std::FILE* never_written = ::fdopen(ends[0], "r");
    char line[16];
    static_cast<void>(std::fgets(line, sizeof line, never_written));
}

void worker_fails_then_this_one_too() {
    worker_fails_meanwhile();
    failures::raise_failure(failures::PROGRAM_ERROR, "in a finalizer");
}

const scenario scenarios[] = {
    {"shut_down_fails_while_a_worker_waits",
     [] {
         failures::register_finalizer(&worker_fails_then_this_one_too);
         text_io::put("an open line");
     }},
    {"worker_fails_during_the_shut_down",
     [] {
         failures::register_finalizer(&worker_fails_meanwhile);
         text_io::put("an open line");
     }},
    // The failure that ends the run is the one reported, even when its
    // shut-down fails where nothing can take it.
    {"failure_escapes_the_shut_down_of_a_failure",
     [] {
         failures::register_finalizer(&raises_use_error_in_noexcept);
         failures::raise_failure(failures::DATA_ERROR, "A");
     }},
    // A failure while the process exits, with another thread blocked in a
    // read that holds its stream's lock: the report, and the process ends.
    {"failure_after_the_run_beside_a_blocked_reader",
     [] {
         std::thread(&reads_for_ever).detach();
         ::usleep(50'000);
         static raises_when_destroyed made_last;
     }},
    {"normal_end", [] { text_io::put("an open line"); }},
    {"failure_after_the_run",
     [] {
         static says_when_destroyed made_first;
         static raises_when_destroyed made_last;
     }},
    // A program started from the body gets the broken-pipe signal at its
    // default, as from a shell, while the body's own writes to a pipe with
    // no reader fail instead of ending the process.
    {"broken_pipe_in_a_started_program",
     [] {
         text_io::put(broken_pipe_in_a_started_program());
         text_io::put_line(" there");
         int ends[2];
         if (::pipe(ends) != 0)
             return;
         ::close(ends[0]);
         std::FILE* no_reader = ::fdopen(ends[1], "w");
         text_io::Text_AFCB file(no_reader, text_io::file_mode::OUT_FILE);
         std::setvbuf(no_reader, nullptr, _IONBF, 0);
         text_io::put(&file, "lost");
     }},
    {"exit_status", [] { failures::set_exit_status(3); }},
    // The main thread's exit from inside the body: an unwind that is no
    // exception of the program's, and goes on once the shut-down is done.
    {"thread_exit_in_the_body",
     [] {
         text_io::put("an open line");
         ::pthread_exit(nullptr);
     }},
    {"arguments",
     [] {
         text_io::put(runtime::argument(0).substr(runtime::argument(0).rfind('/') + 1));
         text_io::put(" ");
         text_io::put_line(runtime::argument(runtime::argument_count() - 1));
     }},
    {"unhandled_leaves_the_frames",
     [] {
         failures::register_finalizer(&finalizer_says_so);
         const clean_up outer("outer");
         try {
             failures::raise_failure(failures::DATA_ERROR, "A");
         } catch (const failure_of<failures::DATA_ERROR>&) {
             const clean_up in_handler("handler");
             text_io::put("an open line");
             failures::raise_failure(failures::USE_ERROR, "B");
         }
     }},
    {"passed_on_with_throw",
     [] {
         try {
             failures::raise_failure(failures::DATA_ERROR, "A");
         } catch (const failure_of<failures::DATA_ERROR>&) {
             try {
                 failures::raise_failure(failures::USE_ERROR, "B");
             } catch (const failures::any_other_failure&) {
                 throw;
             }
         }
     }},
    {"kept_and_raised_again",
     [] {
         std::exception_ptr kept;
         try {
             failures::raise_failure(failures::USE_ERROR, "B");
         } catch (const failures::failure&) {
             kept = std::current_exception();
         }
         try {
             failures::raise_failure(failures::DATA_ERROR, "A");
         } catch (const failures::failure&) {
             std::rethrow_exception(kept);
         }
     }},
    {"escapes_a_noexcept_function",
     [] {
         text_io::put("an open line");
         raises_in_noexcept();
     }},
    {"escapes_a_thread",
     [] {
         text_io::put("an open line");
         std::thread([] { failures::raise_failure(failures::END_ERROR, "on a thread"); }).join();
     }},
    {"finalizer_fails_after_a_normal_end",
     [] {
         failures::register_finalizer(&failing_finalizer);
         text_io::put("an open line");
     }},
    {"finalizer_fails_after_a_failure",
     [] {
         failures::register_finalizer(&failing_finalizer);
         text_io::put("an open line");
         failures::raise_failure(failures::DATA_ERROR, "A");
     }},
    {"finalizer_throws_another_exception_after_a_normal_end",
     [] {
         failures::register_finalizer(&finalizer_throwing_another_exception);
         text_io::put("an open line");
     }},
    {"finalizer_throws_another_exception_after_a_failure",
     [] {
         failures::register_finalizer(&finalizer_throwing_another_exception);
         text_io::put("an open line");
         failures::raise_failure(failures::DATA_ERROR, "A");
     }},
    {"run_inside_run",
     [] { runtime::run(0, nullptr, [] { text_io::put_line("never"); }); }},
    {"two_threads_fail_at_once",
     [] {
         std::thread first([] { failures::raise_failure(failures::TASKING_ERROR, "A"); });
         std::thread second([] { failures::raise_failure(failures::STORAGE_ERROR, "B"); });
         first.join();
         second.join();
     }},
    // Allocates for ever under a handler, beside a thread that waits, until
    // a signal sent from outside ends the run.
    {"allocates_until_a_signal",
     [] {
         std::thread([] {
             for (;;)
                 ::pause();
         }).detach();
         // The open line is on standard error, whose column is counted well
         // before "ready" tells the test to send: a column is counted after
         // its characters are written, so an open line written last could
         // be caught between the two.
         text_io::put(text_io::standard_err, "an open line");
         text_io::put_line("ready");
         // Another process waits for it: written out now, as a C program
         // flushes what another waits on.
         text_io::flush(text_io::standard_output());
         for (;;) {
             try {
                 std::string grown;
                 for (int piece = 0; piece < 64; ++piece)
                     grown += std::string(static_cast<std::size_t>(piece) + 1, 'x');
                 static_cast<void>(std::to_string(grown.size()));
             } catch (const failures::failure&) {
                 static_cast<void>(::write(1, "taken\n", 6));
             }
         }
     }},
    // A filter whose reader leaves at once (as head does once it has its
    // line): its standard output becomes a pipe with no reader, it keeps
    // a file of its own (the path after the scenario's name), and it
    // writes lines until the write-out of one fails. No handler takes it.
    {"filter_whose_reader_leaves", [] { write_into_a_closed_pipe(false); }},
    // The same, with the failure taken by a handler: the program goes on.
    {"filter_that_handles_its_reader_leaving", [] { write_into_a_closed_pipe(true); }},
    // Standard output, standard error, standard output: with both on one
    // pipe, each line arrives in the order it was written.
    {"output_error_output",
     [] {
         text_io::put_line("first on standard output");
         text_io::put_line(text_io::standard_err, "then on standard error");
         text_io::put_line("then on standard output again");
     }},
    // Writes "line 1", "line 2", ... on standard output until a signal sent
    // from outside ends the run: every other line with put_line, the rest a
    // piece at a time, so that the signal may find a line open. Every
    // thousandth line is followed by "at N" on standard error, written
    // straight to its descriptor so that standard output is not written
    // out for it: line N was handed to the text layer before the mark, and
    // must be in the output however the run ends.
    {"numbered_lines_until_a_signal",
     [] {
         char line[32] = "line ";
         char mark[32] = "at ";
         for (unsigned long number = 1;; ++number) {
             char* const end = std::to_chars(line + 5, line + sizeof line, number).ptr;
             const std::string_view whole(line, static_cast<std::size_t>(end - line));
             if (number % 2 == 0) {
                 text_io::put_line(whole);
             } else {
                 text_io::put(whole.substr(0, 5));
                 text_io::put(whole.substr(5));
                 text_io::new_line();
             }
             if (number % 1000 == 0) {
                 char* const mark_end = std::to_chars(mark + 3, mark + sizeof mark - 1, number).ptr;
                 *mark_end = '\n';
                 static_cast<void>(::write(2, mark, static_cast<std::size_t>(mark_end + 1 - mark)));
             }
         }
     }},
    // The exit handlers after a fault that no handler takes run on a stack
    // as large as a thread's.
    {"deep_exit_handler_after_a_fault",
     [] {
         static deep_when_destroyed made;
         faults_in_noexcept();
     }},
    {"abort_signal",
     [] { failures::raise_failure(failures::ABORT_SIGNAL, ""); }},
    // Faults that no handler takes; the shut-down still runs before the
    // report, on the alternate stack when the fault exhausted the main one.
    {"divide",
     [] {
         failures::register_finalizer(&finalizer_says_so);
         faulting::divide(1, 0);
     }},
    {"null",
     [] {
         failures::register_finalizer(&finalizer_says_so);
         faulting::read_at(faulting::null_pointer);
     }},
    {"recurse",
     [] {
         failures::register_finalizer(&finalizer_says_so);
         faulting::recurse(0);
     }},
    {"worker_thread_faults_while_main_writes",
     [] {
         main_writes_while_its_worker_fails([] {
             static_cast<void>(faulting::read_at(faulting::null_pointer));
         });
     }},
    {"worker_thread_raises_while_main_writes",
     [] {
         main_writes_while_its_worker_fails([] {
             failures::raise<failures::TASKING_ERROR>("worker failed");
         });
     }},
    {"fault_on_a_prepared_thread",
     [] {
         failures::register_finalizer(&finalizer_says_so);
         std::thread([] {
             failures::prepare_this_thread();
             faulting::read_at(faulting::null_pointer);
         }).join();
     }},
};

}  // namespace

int main(int argc, char** argv) {
    const char* wanted = argc > 1 ? argv[1] : "";
    if (std::strcmp(wanted, "report_broken_pipe") == 0) {
        std::fputs(broken_pipe_disposition(), stdout);
        return 0;
    }
    // The text layer used before the run-time is started, through the
    // current file and through a fixed handle.
    if (std::strcmp(wanted, "text_before_the_start") == 0)
        text_io::put("too early");
    if (std::strcmp(wanted, "read_before_the_start") == 0)
        text_io::get(text_io::standard_in);
    if (std::strcmp(wanted, "worker_fails_while_main_joins_it") == 0)
        return worker_fails_after_the_run(argc, argv, after_the_run::joins);
    if (std::strcmp(wanted, "worker_fails_while_main_sleeps") == 0)
        return worker_fails_after_the_run(argc, argv, after_the_run::sleeps);
    if (std::strcmp(wanted, "worker_fails_while_main_exits") == 0)
        return worker_fails_after_the_run(argc, argv, after_the_run::exits);
    // Started as a shell starts a program: the broken-pipe signal at its
    // default, whatever the test that starts this one left it at.
    std::signal(SIGPIPE, SIG_DFL);
    for (const scenario& each : scenarios)
        if (std::strcmp(wanted, each.name) == 0)
            return runtime::run(argc, argv, each.body);
    return 2;
}
