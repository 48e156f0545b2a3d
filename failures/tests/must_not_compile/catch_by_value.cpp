// A failure is caught by reference only: its record cannot be copied, so a
// handler that names it by value is refused.
// expected error: deleted
#include "failures/failure.hpp"
#include "failures/raise.hpp"

void handle() {
    try {
        failures::raise_failure(failures::DATA_ERROR, "x");
    } catch (failures::any_other_failure copy) {
    }
}
