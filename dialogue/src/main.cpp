// The entry sequence of the program: start the run-time, run the search
// dialogue once, shut the run-time down, give the exit status.
//
// A failure that leaves the dialogue never comes back here: the failure
// layer's unhandled path runs the same shut-down, writes the termination
// report and ends the process with status 1.
#include <csignal>
#include <cstdint>

#include "command_line.hpp"
#include "failures/faults.hpp"
#include "failures/runtime.hpp"
#include "text_io/text_io.hpp"
#include "use_seq_search.hpp"

namespace {

// Sets up the run-time units in dependency order, each once: the failure
// kinds (the input/output kinds among them) and the unhandled path first,
// since the text layer raises them from its first operation; then the text
// layer, which sets up standard input, output and error as text files and
// registers their closing with the shut-down.
void runtime_start_up() {
    failures::initialize();
    text_io::initialize();
}

// A fixed place where a debugger can stop before the dialogue starts.
[[gnu::noinline]] void break_start() { asm volatile(""); }

}  // namespace

// The platform's console start-up calls this once with the argument count,
// the argument vector and the environment, and ends the process with the
// result: 0 after a completed dialogue.
int main(int argc, char** argv, char** envp) {
    command_line::save(argc, argv, envp);

    // From here on a processor fault becomes a failure raised at the point
    // of the fault, for the rest of the process.
    failures::install_fault_handler();
    // A write to a pipe whose reader has gone (a pager quit early) is a
    // failed write like any other: the text layer reports it and the run
    // ends with the termination report and status 1. Left at its default,
    // the broken-pipe signal would end the process inside the write instead.
    std::signal(SIGPIPE, SIG_IGN);

    runtime_start_up();
    break_start();
    use_seq_search();
    failures::runtime_shut_down();
    return failures::exit_status();
}
