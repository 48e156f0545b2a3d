// A handled failure is passed on with `throw;`, never as a copy.
// expected error: protected
#include "failures/failure.hpp"

void pass_on(const failures::failure& taken) { throw taken; }
