// Failure occurrences: the record (`exception_occurrence`, one occurrence of
// a kind) that carries a kind and a message from the point of failure to a
// handler, and the rules that form the message (set_exception_c_msg for a
// failed check's "<file>:<line> <check text>", set_exception_msg for a
// message given whole; save_occurrence copies one). Nothing here allocates:
// the message lives in the record's fixed field.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "failures/exception_data.hpp"
#include "failures/failure.hpp"

namespace failures {

inline constexpr std::int32_t max_message_length = 200;

struct exception_occurrence {
    exception_id id = nullptr;            // null in an empty occurrence
    std::int32_t msg_length = 0;          // 0..200; 0 means no message
    char msg[max_message_length] = {};    // positions 1..msg_length in msg[0..]

    std::string_view message() const noexcept {
        return {msg, static_cast<std::size_t>(msg_length)};
    }
    // The kind's full name without its NUL; empty in an empty occurrence.
    std::string_view name() const noexcept {
        if (id == nullptr)
            return {};
        return {id->full_name, static_cast<std::size_t>(id->name_length - 1)};
    }
};

// Fills `target` for a failed check of kind `kind`: the source name `file`
// (NUL-ended, at most 200 characters kept), then ":" and `line` when `line`
// is above 0 and the whole number fits, then one blank and `text` when
// `text` is not null and the message holds at most 198 characters, `text`
// cut at 200 in all. Example: "use_seq_search", 38, "range check failed"
// gives "use_seq_search:38 range check failed".
void set_exception_c_msg(exception_occurrence& target, exception_id kind, const char* file,
                         std::int32_t line, const char* text) noexcept;

// Fills `target` with `kind` and `message`, cut to its first 200
// characters. `message` may be `target`'s own.
void set_exception_msg(exception_occurrence& target, exception_id kind,
                       std::string_view message) noexcept;

// Copies the kind and the message in use of `source` into `target`.
void save_occurrence(exception_occurrence& target, const exception_occurrence& source) noexcept;

// The occurrence a failure carries, built in its room when the failure is
// (failure.hpp says what the room holds).
static_assert(sizeof(exception_occurrence) <= occurrence_size &&
              alignof(exception_occurrence) <= 8);
const exception_occurrence& occurrence_of(const failure& taken) noexcept;
exception_occurrence& occurrence_of(failure& taken) noexcept;

// Builds the propagation record of `Kind` in `memory` and gives the
// occurrence it carries, still empty; stored in each kind record. The raise
// throws every kind from one place with the kind's record type, so all
// record types have the record's size, and none needs destroying.
template <exception_data& Kind>
exception_occurrence& make_failure(void* memory) noexcept {
    static_assert(sizeof(failure_of<Kind>) == sizeof(failure));
    static_assert(std::is_trivially_destructible_v<failure_of<Kind>>);
    failure* record = ::new (memory) failure_of<Kind>();
    return occurrence_of(*record);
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
