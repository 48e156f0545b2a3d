// The program: the search dialogue, run once between the run-time's
// start-up and its shut-down. A failure that leaves the dialogue ends the
// run with the termination report and exit status 1 (see runtime/run.hpp).
//
// "--help" and "--version", each as the only argument, print the usage or
// the version on standard output and end with status 0, as GNU programs do;
// every other command line, none included, runs the dialogue, which takes no
// arguments.
#include <string_view>

#include "runtime/run.hpp"
#include "seq_search/use_seq_search.hpp"
#include "text_io/text_io.hpp"

namespace {

constexpr std::string_view usage[] = {
    "Usage: use_seq_search [--help | --version]",
    "Asks how many integers (0 to 10) will be typed, reads them, asks for a",
    "value, and tells the location of the first element equal to it, or that",
    "the value is not in the list. The dialogue runs on standard input and",
    "standard output; numbers may be written as 42, -17, 1_000, 16#FF# or 1E3.",
    "",
    "  --help     print this help and exit",
    "  --version  print the version and exit",
    "",
    "Exit status: 0 when the dialogue was completed, 1 when a failure ended it",
    "(reported on standard error). See use_seq_search(1).",
};

// The one argument, when it asks for help or the version and nothing else.
bool answers_alone(int argc, char** argv, std::string_view option) {
    return argc == 2 && argv[1] != nullptr && option == argv[1];
}

}  // namespace

int main(int argc, char** argv, char** envp) {
    // The report is the system's own, without the line in plain words.
    return runtime::run(argc, argv, envp, {.report_reason = false}, [argc, argv] {
        if (answers_alone(argc, argv, "--help")) {
            for (const std::string_view line : usage)
                text_io::put_line(line);
        } else if (answers_alone(argc, argv, "--version")) {
            text_io::put_line("use_seq_search " USE_SEQ_SEARCH_VERSION);
        } else {
            seq_search::use_seq_search();
        }
    });
}
