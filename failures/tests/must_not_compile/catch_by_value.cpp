// A failure is caught by reference only: its record cannot be copied, so a
// handler that names it by value is refused.
// expected error: protected
#include "failures/failure.hpp"

void handle() {
    try {
        failures::raise<failures::DATA_ERROR>("x");
    } catch (failures::any_other_failure copy) {
    }
}
