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
};

// Runs `body` in a forked child. The child's exit status is body's result
// (through std::exit, so stdio is flushed), unless body ends the process
// itself.
child_result run_in_child(const std::function<int()>& body, const child_options& options = {});

// Runs the executable at `path` with `arguments` in a child process.
child_result run_program(const std::string& path, const std::vector<std::string>& arguments,
                         const child_options& options = {});

}  // namespace test_support
