// The failure that a thread is handling. The C++ run-time keeps the chain
// of exceptions being handled on each thread, pushed when a catch clause is
// entered and popped when it is left; this layer keeps no chain of its own
// beside it, so nothing here can outlive the record it names.
#include <exception>

#include "failures/exception_occurrence.hpp"

namespace failures {

const exception_occurrence* current_occurrence() noexcept {
    if (!std::current_exception())
        return nullptr;
    // Raising the handled exception again and taking it at once is the one
    // way the language gives to look at it by type. The record stays alive
    // after this handler ends: the enclosing handler still holds it.
    try {
        throw;
    } catch (const failure& handled) {
        return &occurrence_of(handled);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace failures
