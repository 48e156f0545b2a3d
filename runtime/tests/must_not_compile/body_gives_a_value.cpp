// A body gives nothing: the exit status is set with failures::
// set_exit_status, and a value the body gave would be lost without a word.
// expected error: no matching function
#include "runtime/run.hpp"

int main(int argc, char** argv) { return runtime::run(argc, argv, [] { return 3; }); }
