// The program: the search dialogue, run once between the run-time's
// start-up and its shut-down. A failure that leaves the dialogue ends the
// run with the termination report and exit status 1 (see runtime/run.hpp).
#include "runtime/run.hpp"
#include "seq_search/use_seq_search.hpp"

int main(int argc, char** argv, char** envp) {
    return runtime::run(argc, argv, envp, [] { use_seq_search(); });
}
