// Raised failures as C++ exceptions, and how a program handles them.
//
// Each kind has its own C++ type, `failure_of<KIND>`. A catch clause that
// names it is a handler for that kind, one that names `any_other_failure`
// is a handler for all other kinds (every kind but _ABORT_SIGNAL), and one
// that names `failure` takes every failure. The search for a handler (the
// C++ unwinder's first phase) is over before any frame is left.
//
// The thrown object is the failure's propagation record and carries its
// occurrence: the kind and the message. The C++ run-time allocates it once
// per raise and releases it when the last handler or `std::exception_ptr`
// that holds it lets go. The C++ run-time also keeps, for each thread, the
// chain of failures being handled: entering a catch clause begins the
// handler, leaving it (at its end, by `break` or `return`, or by a newer
// failure raised in it) ends the handler, and the failure handled before is
// the handled one again. So every idiom of the language is safe: a failure
// swallowed by `catch (...)`, passed on with `throw;`, kept in a
// `std::exception_ptr` and raised again with `std::rethrow_exception`, is
// always seen with its own kind and message.
//
// A failure is caught by reference: the record cannot be copied, so a catch
// clause that names a failure type by value does not compile.
//
// Example:
//
//     #include <cstdio>
//     #include "failures/failure.hpp"
//     #include "failures/raise.hpp"
//
//     int parse_or_zero() {
//         try {
//             failures::raise_failure(failures::DATA_ERROR, "no digits");
//         } catch (const failures::failure_of<failures::DATA_ERROR>& taken) {
//             std::printf("%.*s\n", int(taken.message().size()), taken.message().data());
//             return 0;   // the handler ends here
//         } catch (const failures::any_other_failure& taken) {
//             std::printf("%.*s\n", int(taken.name().size()), taken.name().data());
//             throw;      // the same failure goes on outward
//         }
//     }
#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "failures/exception_data.hpp"
#include "failures/exception_occurrence.hpp"

namespace failures {

template <exception_data& Kind>
exception_occurrence& make_failure(void* memory) noexcept;

// The propagation record of one raised failure.
class failure {
public:
    // Records are built by the raise alone, in the memory of the thrown
    // object, and never copied: catch them by reference.
    failure(const failure&) = delete;
    failure& operator=(const failure&) = delete;

    // The kind raised.
    exception_id id() const noexcept { return occurrence_.id; }
    // The kind's full name, such as "RUNTIME.IO_EXCEPTIONS.DATA_ERROR".
    std::string_view name() const noexcept { return occurrence_.name(); }
    // The message, at most 200 characters; empty when there is none.
    std::string_view message() const noexcept { return occurrence_.message(); }
    // Where the failure happened and why, as data beside the message, each
    // empty or 0 where it does not apply. An operation on a file gives the
    // file's name ("*stdin" for standard input, the full name of a file
    // opened by name, empty for a file over a stream of the program's own;
    // a name over 255 characters keeps its start and its end, with "..."
    // between), and the line and column where the operation failed,
    // counted from 1; a read from a string gives the position in the
    // string, counted from 1. The reason is in plain words, at most 100
    // characters: "unexpected 'x'", "base 17 is outside 2 to 16", "end of
    // input". The message stays the system's own text.
    //
    //     catch (const failures::failure_of<failures::DATA_ERROR>& taken) {
    //         // "unexpected 'x'" at line 3, column 5 of "data.txt"
    //         std::printf("%.*s at line %d, column %d of \"%.*s\"\n",
    //                     int(taken.reason().size()), taken.reason().data(),
    //                     int(taken.line()), int(taken.col()),
    //                     int(taken.file_name().size()), taken.file_name().data());
    //     }
    std::string_view file_name() const noexcept { return occurrence_.file_name(); }
    std::int32_t line() const noexcept { return occurrence_.line; }
    std::int32_t col() const noexcept { return occurrence_.col; }
    std::int32_t position() const noexcept { return occurrence_.position; }
    std::string_view reason() const noexcept { return occurrence_.reason(); }
    // Kind and message as one record, for save_occurrence.
    const exception_occurrence& occurrence() const noexcept { return occurrence_; }

protected:
    failure() = default;

private:
    template <exception_data& Kind>
    friend exception_occurrence& make_failure(void* memory) noexcept;

    exception_occurrence occurrence_;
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
    static constexpr exception_data& kind = Kind;

private:
    failure_of() = default;
    friend exception_occurrence& make_failure<Kind>(void* memory) noexcept;
};

// _ABORT_SIGNAL is not taken by handlers for all other kinds.
template <>
class failure_of<ABORT_SIGNAL> final : public failure {
public:
    static constexpr exception_data& kind = ABORT_SIGNAL;

private:
    failure_of() = default;
    friend exception_occurrence& make_failure<ABORT_SIGNAL>(void* memory) noexcept;
};

// Builds the propagation record of `Kind` in `memory` and gives the
// occurrence it carries, still empty; stored in each kind record. The raise
// throws every kind from one place with the kind's record type, so all
// record types have the record's size, and none needs destroying.
template <exception_data& Kind>
exception_occurrence& make_failure(void* memory) noexcept {
    static_assert(sizeof(failure_of<Kind>) == sizeof(failure));
    static_assert(std::is_trivially_destructible_v<failure_of<Kind>>);
    // Default-initialized, not value-initialized: the fixed texts of the
    // message and of what and where are left unset, as only their first
    // `length` characters are ever read.
    failure* record = ::new (memory) failure_of<Kind>;
    return record->occurrence_;
}

// The occurrence of the failure that the calling thread is handling: the
// failure taken by the innermost catch clause whose body is running, when
// that clause took a failure; null otherwise (no handler body is running,
// or the innermost one took an exception that is no failure). Valid until
// that handler ends. It raises the handled exception again to look at it,
// so it costs as much as a raise taken in the same frame: a handler reads
// its own record (`taken`) instead.
const exception_occurrence* current_occurrence() noexcept;

}  // namespace failures
