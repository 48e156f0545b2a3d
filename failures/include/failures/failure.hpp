// Failures: what a program raises, handles and ends with.
//
// Each kind has its own C++ type, `failure_of<KIND>`. A catch clause that
// names it is a handler for that kind, one that names `any_other_failure`
// is a handler for all other kinds (every kind but ABORT_SIGNAL), and one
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
// clause that names a failure type by value does not compile, nor does
// `throw taken;` (pass a failure on with `throw;`).
//
// Every failure an ordinary handler may take (`any_other_failure`, and so
// every `failure_of<KIND>` but ABORT_SIGNAL's) is a `std::exception`, whose
// what() is the failure in plain words: the reason and its place where the
// failure has a reason (`unexpected 'x', at line 7, column 1 of
// "data.txt"`), the message otherwise, and the kind's full name when there
// is neither. ABORT_SIGNAL is no `std::exception`: `catch (const
// std::exception&)` never takes it, as a handler for all other kinds never
// does.
//
// Example:
//
//     #include <cstdio>
//     #include "failures/failure.hpp"
//
//     int parse_or_zero() {
//         try {
//             failures::raise<failures::DATA_ERROR>("no digits");
//         } catch (const failures::failure_of<failures::DATA_ERROR>& taken) {
//             std::printf("%.*s\n", int(taken.message().size()), taken.message().data());
//             return 0;   // the handler ends here
//         } catch (const failures::any_other_failure& taken) {
//             std::printf("%.*s\n", int(taken.name().size()), taken.name().data());
//             throw;      // the same failure goes on outward
//         }
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

namespace failures {

// A kind of failure: a record that lasts as long as the process, compared
// by identity. Its contents are the failure layer's own; a program names a
// kind (failures::DATA_ERROR) and compares kinds (taken.id() ==
// &failures::DATA_ERROR), and can neither build nor change one.
struct exception_data;
// A reference to a kind; null stands for no kind.
using exception_id = exception_data*;

// The predefined kinds.
extern exception_data CONSTRAINT_ERROR;  // a value outside its range
extern exception_data NUMERIC_ERROR;
extern exception_data PROGRAM_ERROR;     // the run-time misused
extern exception_data STORAGE_ERROR;     // no memory left, the stack included
extern exception_data TASKING_ERROR;
// Full name "_ABORT_SIGNAL"; not taken by a handler for all other kinds.
extern exception_data ABORT_SIGNAL;

// The input/output kinds, full names "RUNTIME.IO_EXCEPTIONS.<name>".
extern exception_data STATUS_ERROR;  // a file that is not open, or is already
extern exception_data MODE_ERROR;    // a read of an output file, a write of an input file
extern exception_data NAME_ERROR;    // a name that cannot be opened or created
extern exception_data USE_ERROR;     // what the file does not allow
extern exception_data DEVICE_ERROR;  // a read or write the system refused
extern exception_data END_ERROR;     // a read past the end of the input
extern exception_data DATA_ERROR;    // text that is not what the read takes
extern exception_data LAYOUT_ERROR;  // text that does not fit the line or the buffer

// The tagged-type support's kind, full name "RUNTIME.TAGS.TAG_ERROR".
extern exception_data TAG_ERROR;

// The failure layer's record of one occurrence, carried inside a failure.
struct exception_occurrence;
// The failure layer's own way into a failure: building one in the memory a
// raise takes, and reaching its occurrence. Defined inside the layer.
struct failure_access;

// The room a failure keeps for its occurrence (checked by the failure
// layer against the record it builds there).
inline constexpr std::size_t occurrence_size = 600;
// The room a failure keeps for its text in plain words, its NUL included:
// a reason of 100 characters with the place of a file of 255 (some 400 in
// all), or a message of 200.
inline constexpr std::size_t plain_words_size = 416;

template <exception_data& Kind>
class failure_of;
template <exception_data& Kind>
[[noreturn]] void raise(std::string_view message);
template <exception_data& Kind>
[[noreturn]] void raise(const exception_occurrence& prepared);

// The propagation record of one raised failure.
class failure {
public:
    failure& operator=(const failure&) = delete;

    // The kind raised.
    exception_id id() const noexcept;
    // The kind's full name, such as "RUNTIME.IO_EXCEPTIONS.DATA_ERROR".
    std::string_view name() const noexcept;
    // The message, at most 200 characters; empty when there is none.
    std::string_view message() const noexcept;
    // Where the failure happened and why, as data beside the message, each
    // empty or 0 where it does not apply. An operation on a file gives the
    // file's name ("*stdin" for standard input, the full name of a file
    // opened by name, empty for a file over a stream of the program's own;
    // a name over 255 characters keeps its start and its end, with "..."
    // between), and the place where the operation failed: line(), the
    // line counted from the start of the file across its pages, and
    // page(), line_in_page() and col() beside it, each counted from 1 (a
    // file without page marks has line_in_page() == line() on page 1); a
    // read from a string gives the position in the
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
    std::string_view file_name() const noexcept;
    std::int32_t line() const noexcept;
    std::int32_t page() const noexcept;
    std::int32_t line_in_page() const noexcept;
    std::int32_t col() const noexcept;
    std::int32_t position() const noexcept;
    std::string_view reason() const noexcept;

protected:
    // An empty occurrence, for the raise to fill.
    failure() noexcept;
    // An occurrence of `kind` with `message` cut to 200 characters.
    failure(exception_data& kind, std::string_view message) noexcept;
    // A copy of an occurrence that a layer of the run-time prepared.
    explicit failure(const exception_occurrence& prepared) noexcept;
    // Copied only as the language copies a thrown object, by the raise.
    failure(const failure&) = default;

    // The failure in plain words, NUL-ended, formed once by the raise.
    const char* plain_words() const noexcept { return plain_words_; }

private:
    friend struct failure_access;

    alignas(8) unsigned char occurrence_[occurrence_size];
    // Formed by the raise once the occurrence is filled, and only read
    // after: a failure that two threads hold through a std::exception_ptr
    // is read by both and changed by neither.
    char plain_words_[plain_words_size];
};

// What a handler for all other kinds catches: every kind but ABORT_SIGNAL.
// A std::exception too.
class any_other_failure : public failure, public std::exception {
public:
    // The failure in plain words (see above): `unexpected 'x', at line 7,
    // column 1 of "data.txt"`, or the message where there is no reason.
    const char* what() const noexcept override { return plain_words(); }

protected:
    any_other_failure() noexcept = default;
    any_other_failure(exception_data& kind, std::string_view message) noexcept
        : failure(kind, message) {}
    explicit any_other_failure(const exception_occurrence& prepared) noexcept
        : failure(prepared) {}
    any_other_failure(const any_other_failure&) = default;
};

// The C++ type of the kind `Kind`.
template <exception_data& Kind>
class failure_of final : public any_other_failure {
public:
    static constexpr exception_data& kind = Kind;

private:
    failure_of() noexcept = default;
    explicit failure_of(std::string_view message) noexcept : any_other_failure(Kind, message) {}
    explicit failure_of(const exception_occurrence& prepared) noexcept
        : any_other_failure(prepared) {}
    failure_of(const failure_of&) = default;
    friend struct failure_access;
    friend void raise<Kind>(std::string_view message);
    friend void raise<Kind>(const exception_occurrence& prepared);
};

// ABORT_SIGNAL is not taken by handlers for all other kinds, nor by a
// handler of std::exception.
template <>
class failure_of<ABORT_SIGNAL> final : public failure {
public:
    static constexpr exception_data& kind = ABORT_SIGNAL;

private:
    failure_of() noexcept = default;
    explicit failure_of(std::string_view message) noexcept : failure(ABORT_SIGNAL, message) {}
    explicit failure_of(const exception_occurrence& prepared) noexcept : failure(prepared) {}
    failure_of(const failure_of&) = default;
    friend struct failure_access;
    friend void raise<ABORT_SIGNAL>(std::string_view message);
    friend void raise<ABORT_SIGNAL>(const exception_occurrence& prepared);
};

// Raises a failure of `Kind` with `message`, cut to 200 characters. Always
// inline, even on a path the compiler takes as cold, so that the search for
// a handler starts in the caller's own frame: the unwinder pays for every
// frame between the raise and the handler twice, once while it searches
// and once while it leaves.
//
// Example:
//
//     #include <cstdint>
//     #include "failures/failure.hpp"
//
//     std::int32_t checked_count(std::int32_t count) {
//         if (count < 0 || count > 10)
//             failures::raise<failures::CONSTRAINT_ERROR>("count outside 0 to 10");
//         return count;
//     }
template <exception_data& Kind>
[[noreturn]] [[gnu::always_inline]] inline void raise(std::string_view message) {
    throw failure_of<Kind>(message);
}

// The same with an occurrence that a layer of the run-time prepared, with
// what and where as data: the way the text layer's inline reads raise from
// their caller's frame. A program has no occurrence of its own to give.
template <exception_data& Kind>
[[noreturn]] [[gnu::always_inline]] inline void raise(const exception_occurrence& prepared) {
    throw failure_of<Kind>(prepared);
}

// The exit status that a normal end of runtime::run gives: 0 until set.
std::int32_t exit_status();
// Sets it. A process's exit status is 0 to 255: any other `status` raises
// CONSTRAINT_ERROR "set_exit_status: status outside 0 to 255" and leaves
// the exit status as it was.
void set_exit_status(std::int32_t status);

// Prepares the calling thread, other than the main one, so that each of its
// processor faults (a division by zero, a wild pointer, the stack running
// out) becomes a failure on it: gives it an alternate signal stack of its
// own (released when the thread ends), notes its stack's extent and
// unblocks the fault signals. Without it, a thread's other faults still
// become failures, but the exhaustion of its stack ends the process, since
// the handler has no stack left to run on. Call it first in the thread's
// function; a second call changes nothing. Raises STORAGE_ERROR when no
// memory is left for the stack. What a fault becomes, and which faults a
// handler can take, is said in the README's section on threads and
// processor faults.
//
// Example:
//
//     #include <thread>
//     #include "failures/failure.hpp"
//
//     void start_worker() {
//         std::thread worker([] {
//             failures::prepare_this_thread();
//             // ... work whose faults become failures on this thread
//         });
//         worker.join();
//     }
void prepare_this_thread();

}  // namespace failures
