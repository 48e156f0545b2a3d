// Fuzz target: one whole run of the search program per input, the input
// bytes being its standard input.
//
// Each run is a forked child that goes through the program's own entry
// sequence with standard input, output and error on in-memory files. The
// parent then checks how it ended:
//   - normally, with status 0 and nothing on standard error, or by the
//     termination report ("\nraised <full name> : <message>\n") with
//     status 1, never any other way;
//   - the way the dialogue model says (completed, or the failure kind and
//     message that end it);
//   - having consumed exactly the characters of standard input that the
//     model says, so nothing after the search value was read.
// Any difference prints the input and what was seen, and aborts.
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "child_coverage.hpp"
#include "failures/exception_data.hpp"
#include "fuzz_model/dialogue_model.hpp"
#include "platform/stream.hpp"
#include "runtime/run.hpp"
#include "seq_search/use_seq_search.hpp"
#include "test_support/descriptors.hpp"
#include "test_support/visible_bytes.hpp"

extern char** environ;

namespace {

// What the child leaves for the parent, in memory they share.
struct child_report {
    int reached_exit;     // the child ended through the platform's exit
    long input_position;  // standard input's position at that moment
};

child_report* report = nullptr;

// A child that runs longer than this is stuck.
constexpr unsigned child_time_limit_seconds = 10;

// Exit status of a child whose sanitizer found an error; its report is on
// the child's standard error.
constexpr int sanitizer_status = 86;

// The child's end, for both roads: the program's normal return and the
// failure layer's exit with status 1. It notes where standard input stands,
// hands its coverage over, flushes what the platform would flush, and ends
// without the fuzzing engine's own exit handlers, which would take a child's
// exit for a crash of the fuzz target.
[[noreturn]] void end_child(int status) {
    report->reached_exit = 1;
    report->input_position = std::ftell(stdin);
    child_coverage::hand_over();
    std::fflush(nullptr);
    _exit(status);
}

void end_child_on_exit(int status) { end_child(status); }

void end_child_on_sanitizer_error() {
    child_coverage::hand_over();
    _exit(sanitizer_status);
}

const runtime::platform::calls child_calls = [] {
    runtime::platform::calls calls;
    calls.exit = &end_child_on_exit;
    return calls;
}();

int memory_file(const char* name) {
    const int fd = memfd_create(name, 0);
    if (fd < 0)
        std::abort();
    return fd;
}

[[noreturn]] void run_child(int input_fd, int output_fd, int error_fd) {
    if (dup2(input_fd, 0) < 0 || dup2(output_fd, 1) < 0 || dup2(error_fd, 2) < 0)
        _exit(127);
    close(input_fd);
    close(output_fd);
    close(error_fd);
    alarm(child_time_limit_seconds);
    __sanitizer_set_death_callback(&end_child_on_sanitizer_error);
    runtime::platform::install(&child_calls);

    char program_name[] = "use_seq_search";
    char* arguments[] = {program_name, nullptr};
    // The program's main, word for word: the run-time's start, the
    // dialogue, the shut-down or the termination report.
    end_child(runtime::run(1, arguments, environ, {.report_reason = false},
                           [] { seq_search::use_seq_search(); }));
}

const char* full_name_of(fuzz_model::failure_kind kind) {
    switch (kind) {
    case fuzz_model::failure_kind::DATA_ERROR:
        return failures::DATA_ERROR.full_name;
    case fuzz_model::failure_kind::END_ERROR:
        return failures::END_ERROR.full_name;
    case fuzz_model::failure_kind::CONSTRAINT_ERROR:
        return failures::CONSTRAINT_ERROR.full_name;
    case fuzz_model::failure_kind::none:
        break;
    }
    return "";
}

struct child_end {
    int wait_status = 0;
    std::string out;
    std::string err;
    child_report report;
};

std::string describe_end(const child_end& end) {
    if (WIFSIGNALED(end.wait_status))
        return "ended by signal " + std::to_string(WTERMSIG(end.wait_status));
    std::string text = "exit status " + std::to_string(WEXITSTATUS(end.wait_status));
    if (end.report.reached_exit != 0)
        text += ", standard input at " + std::to_string(end.report.input_position);
    else
        text += ", not through the platform's exit";
    return text;
}

// The first way in which the run differs from what it must be, or nothing.
std::string difference(const child_end& end, const fuzz_model::dialogue_outcome& expected) {
    if (!WIFEXITED(end.wait_status))
        return "the run did not end by exit";
    const int status = WEXITSTATUS(end.wait_status);
    if (status == sanitizer_status)
        return "a sanitizer stopped the run";
    if (status != 0 && status != 1)
        return "exit status other than 0 and 1";
    if (end.report.reached_exit == 0)
        return "the run ended without the platform's exit";
    if (status == 0 && !end.err.empty())
        return "status 0 with output on standard error";
    if (status == 1 && (end.err.rfind("\nraised ", 0) != 0 || end.err.back() != '\n' ||
                        end.err.find('\n', 1) != end.err.size() - 1))
        return "status 1 without the termination report's form";

    const bool completed = expected.failure == fuzz_model::failure_kind::none;
    if (completed != (status == 0))
        return completed ? "the dialogue should have completed"
                         : "the dialogue should have ended by a failure";
    if (!completed) {
        const std::string report_text = "\nraised " + std::string(full_name_of(expected.failure)) +
                                        " : " + std::string(expected.message) + "\n";
        if (end.err != report_text)
            return "a termination report other than \"" + test_support::visible(report_text) + "\"";
    }
    if (end.report.input_position != static_cast<long>(expected.consumed))
        return "standard input consumed up to " + std::to_string(end.report.input_position) +
               ", not " + std::to_string(expected.consumed);
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    void* memory = mmap(nullptr, sizeof(child_report), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        std::abort();
    report = static_cast<child_report*>(memory);
    child_coverage::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Standard input is a regular file, so that its position can be asked
    // for at the end, and page marks before numbers are passed over.
    const int input_fd = memory_file("standard_input");
    if (write(input_fd, data, size) != static_cast<ssize_t>(size) || lseek(input_fd, 0, SEEK_SET) != 0)
        std::abort();
    const int output_fd = memory_file("standard_output");
    const int error_fd = memory_file("standard_error");
    *report = child_report{0, -1};

    // Nothing buffered here may be written a second time by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        std::abort();
    if (child == 0)
        run_child(input_fd, output_fd, error_fd);

    child_end end;
    while (waitpid(child, &end.wait_status, 0) < 0) {
    }
    child_coverage::take_over();
    end.report = *report;
    end.out = test_support::contents_of(output_fd);
    end.err = test_support::contents_of(error_fd);
    close(input_fd);
    close(output_fd);
    close(error_fd);

    const fuzz_model::dialogue_outcome expected = fuzz_model::run_dialogue(input, true);
    const std::string wrong = difference(end, expected);
    if (!wrong.empty()) {
        std::fprintf(stderr,
                     "\nsearch program run differs: %s\n"
                     "  standard input   \"%s\"\n"
                     "  model            %s%s%s, consumes %zu\n"
                     "  run              %s\n"
                     "  standard output  \"%s\"\n"
                     "  standard error   \"%s\"\n",
                     wrong.c_str(), test_support::visible(input, 400).c_str(),
                     expected.failure == fuzz_model::failure_kind::none
                         ? "completes"
                         : full_name_of(expected.failure),
                     expected.failure == fuzz_model::failure_kind::none ? "" : " : ",
                     std::string(expected.message).c_str(), expected.consumed,
                     describe_end(end).c_str(), test_support::visible(end.out, 2000).c_str(),
                     test_support::visible(end.err, 2000).c_str());
        std::abort();
    }
    return 0;
}
