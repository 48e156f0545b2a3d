// Raised failures as C++ exceptions, and the idiom for handling them.
//
// Each kind has its own C++ type, `failure_of<KIND>`, so a handler names the
// kinds it takes and the search for a handler (the C++ unwinder's first
// phase) is over before any frame is left. The thrown object is the
// failure's propagation record; it is allocated once per raise by the C++
// run-time and released when the last handler of the failure ends.
//
// Handling kinds at one place reads like this:
//
//     try {
//         list[index] = integer_text_io::get();
//     } catch (failures::failure_of<failures::DATA_ERROR>& taken) {
//         const failures::handler_body body(taken);
//         ...   // a failure raised here leaves the whole try block
//     } catch (failures::any_other_failure& taken) {   // "all other kinds"
//         const failures::handler_body body(taken);
//         ...
//     }
//
// `handler_body` runs `begin_handler` when the body starts and `end_handler`
// whenever the body is left, at its end or by a newer failure raised in it,
// so the occurrence that was current before the handler is current again
// afterwards, unless a newer failure is current.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"

namespace failures {

// The propagation record of one raised failure.
class failure {
public:
    // The kind raised.
    exception_id id = nullptr;
    // Clean-up actions found by the search that have not run yet.
    std::int32_t n_cleanups_to_trigger = 0;

    // The occurrence that was current, and being handled, when this failure
    // was raised; null when no failure was being handled.
    const exception_occurrence* next_exception() const { return has_next_ ? &saved_ : nullptr; }

    // Throwing needs a copy constructor, but the record is built in place
    // in the exception object and never copied: catch it by reference.
    failure(const failure&) = default;
    failure& operator=(const failure&) = delete;

protected:
    // Takes over the prepared state of the current occurrence: becomes its
    // `private_data` and keeps the saved copy that the preparation made.
    failure();

private:
    friend void end_handler(failure& taken);
    bool has_next_ = false;
    exception_occurrence saved_;
};

// What a handler for all other kinds catches: every kind whose
// `not_handled_by_others` is false, that is every kind but _ABORT_SIGNAL.
class any_other_failure : public failure {
protected:
    any_other_failure() = default;
};

// The C++ type of the kind `Kind`.
template <exception_data& Kind>
class failure_of final : public any_other_failure {
public:
    failure_of() = default;
    static constexpr exception_data& kind = Kind;
};

// _ABORT_SIGNAL is not taken by handlers for all other kinds.
template <>
class failure_of<ABORT_SIGNAL> final : public failure {
public:
    failure_of() = default;
    static constexpr exception_data& kind = ABORT_SIGNAL;
};

// Builds the propagation record of `Kind` in `memory`; stored in each kind
// record. The raise throws every kind from one place with the kind's
// record type, so all record types have the record's size, and none needs
// destroying.
template <exception_data& Kind>
void make_failure(void* memory) noexcept {
    static_assert(sizeof(failure_of<Kind>) == sizeof(failure));
    static_assert(std::is_trivially_destructible_v<failure_of<Kind>>);
    ::new (memory) failure_of<Kind>();
}

// Called first in every handler body; does nothing.
void begin_handler(failure& taken);

// Called whenever a handler body is left. When `taken` is the failure held
// by the current occurrence, the occurrence saved in its record (if any) is
// current again, else the current occurrence holds no record. When a newer
// failure is current (raised in the handler body and now leaving it),
// `taken` is unlinked from the chain and the current occurrence keeps the
// newer failure.
void end_handler(failure& taken);

// Scope guard for one handler body: begin_handler now, end_handler on exit.
class handler_body {
public:
    explicit handler_body(failure& taken) : taken_(taken) { begin_handler(taken_); }
    ~handler_body() { end_handler(taken_); }
    handler_body(const handler_body&) = delete;
    handler_body& operator=(const handler_body&) = delete;

private:
    failure& taken_;
};

}  // namespace failures
