// Failure occurrences: the record (`exception_occurrence`, one occurrence of
// a kind) that carries a kind and a message from the point of failure to a
// handler, and the rules that form the message (set_exception_c_msg for a
// failed check's "<file>:<line> <check text>", set_exception_msg for a
// message given whole; save_occurrence copies one). Nothing here allocates:
// the message lives in the record's fixed field.
#pragma once

#include <cstdint>
#include <string_view>

#include "failures/exception_data.hpp"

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

}  // namespace failures
