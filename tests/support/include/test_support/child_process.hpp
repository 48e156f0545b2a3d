// Running code or a program as a child process, with standard input fed
// from given bytes and standard output and error captured byte for byte.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// How the child's standard input is given.
enum class input_kind {
    pipe,          // a pipe holding the bytes, then end of input
    regular_file,  // a regular temporary file holding the bytes
    closed,        // descriptor 0 closed
};

struct child_result {
    std::string out;       // everything written to standard output
    std::string err;       // everything written to standard error
    int exit_status = -1;  // the exit status, or -1 when ended by a signal
    int signal = 0;        // the signal that ended the child, or 0

    // A whole end compared at once, `child_result{out, err, status}` being
    // an exit with that status, and shown whole when it differs.
    friend bool operator==(const child_result&, const child_result&) = default;
    friend std::ostream& operator<<(std::ostream& out, const child_result& result);
};

struct child_options {
    std::string input;
    input_kind input_as = input_kind::pipe;
    // Where standard output goes: captured (empty), or a path opened for
    // writing such as "/dev/full", or "closed" for descriptor 1 closed.
    std::string out_path;
    bool close_err = false;     // descriptor 2 closed
    int timeout_seconds = 20;   // the child is killed past this
    // Called each time the child's standard output grows, with the child's
    // process id and everything it has written so far: for a test that acts
    // on the child while it runs (sends it a signal once it is ready, say).
    std::function<void(int child, std::string_view out)> on_output;
};

// Runs `body` in a forked child. The child's exit status is body's result
// (through std::exit, so stdio is flushed), unless body ends the process
// itself.
child_result run_in_child(const std::function<int()>& body, const child_options& options = {});

// Runs the executable at `path` with `arguments` in a child process.
child_result run_program(const std::string& path, const std::vector<std::string>& arguments,
                         const child_options& options = {});

// For the body of run_in_child: runs `writer` in a child of its own whose
// `descriptor` is the writing end of a fresh pipe set non-blocking (as a
// parent process may leave a standard stream), with a slow reader: it
// starts late, then takes a little at a time, so that the writer finds the
// pipe full again and again. With `full_at_start` the pipe is filled
// before the writer starts, so that even its first write finds no room.
// What the writer wrote is passed on, in the order it arrived and the
// filling left out, to this process's own `descriptor`. Gives the
// writer's exit status, or 128 + the signal that ended it.
int through_slow_non_blocking_pipe(int descriptor, bool full_at_start,
                                   const std::function<int()>& writer);

}  // namespace test_support
