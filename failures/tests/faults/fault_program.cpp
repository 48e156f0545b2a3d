// A program that starts the way `main` does and then faults with no handler
// around the fault, so the fault takes the unhandled road. The fault is
// named by the one argument: divide, null or recurse.
//
// Its one library-level object writes "shut down" on standard output when
// the run-time shut-down finalizes it, so a run shows that the shut-down ran
// before the report, even when the fault exhausted the stack.
#include <cstdio>
#include <cstring>

#include "failures/faults.hpp"
#include "failures/runtime.hpp"
#include "faulting_operations.hpp"

namespace {

void finalize() {
    std::fputs("shut down\n", stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argument_count, char** arguments) {
    failures::install_fault_handler();
    failures::initialize();
    failures::register_finalizer(&finalize);

    const char* fault = argument_count > 1 ? arguments[1] : "";
    if (std::strcmp(fault, "divide") == 0)
        faulting::divide(1, 0);
    else if (std::strcmp(fault, "null") == 0)
        faulting::read_at(faulting::null_pointer);
    else if (std::strcmp(fault, "recurse") == 0)
        faulting::recurse(0);

    failures::runtime_shut_down();
    return failures::exit_status();
}
