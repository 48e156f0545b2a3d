#include "failures/shut_down.hpp"

#include <exception>

#include "failures/raise.hpp"

namespace failures {

bool runtime_finalized = false;

namespace {

finalizer finalizers[max_finalizers] = {};
int finalizer_count = 0;
std::int32_t status_at_exit = 0;

}  // namespace

void register_finalizer(finalizer action) {
    if (finalizer_count == max_finalizers)
        raise_failure(PROGRAM_ERROR, "register_finalizer: too many finalizations");
    finalizers[finalizer_count++] = action;
}

void shut_down() {
    if (runtime_finalized)
        return;
    runtime_finalized = true;
    // Last registered first. Each entry is taken off the list before it
    // runs, so a finalization that re-enters the shut-down runs nothing
    // twice; one that fails leaves the others to run, the standard files'
    // closing among them.
    std::exception_ptr first_raised;
    while (finalizer_count > 0) {
        try {
            finalizers[--finalizer_count]();
        } catch (...) {
            if (!first_raised)
                first_raised = std::current_exception();
        }
    }
    if (first_raised)
        std::rethrow_exception(first_raised);
}

std::int32_t exit_status() { return status_at_exit; }

void set_exit_status(std::int32_t status) {
    // The platform keeps the low 8 bits of an exit status: 256 would end
    // the process with 0, a success, and -1 with 255.
    if (status < 0 || status > 255)
        raise_failure(CONSTRAINT_ERROR, "set_exit_status: status outside 0 to 255");
    status_at_exit = status;
}

}  // namespace failures
