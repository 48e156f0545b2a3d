// Failure occurrences: the record that carries a kind and a message from
// the point of failure to a handler, and the rules that form the message.
// Nothing here allocates: the message lives in the record's fixed field.
#pragma once

#include <cstdint>
#include <string_view>

#include "failures/exception_data.hpp"

namespace failures {

class failure;

inline constexpr std::int32_t max_message_length = 200;
inline constexpr std::int32_t max_tracebacks = 50;

struct exception_occurrence {
    exception_id id = nullptr;            // null in an empty occurrence
    std::int32_t msg_length = 0;          // 0..200; 0 means no message
    char msg[max_message_length] = {};    // positions 1..msg_length in msg[0..]
    bool cleanup_flag = false;
    bool exception_raised = false;
    std::int32_t pid = 0;                 // copied from local_partition_id
    std::int32_t num_tracebacks = 0;      // 0..50
    void* tracebacks[max_tracebacks] = {};
    failure* private_data = nullptr;      // propagation record held, or null

    std::string_view message() const { return {msg, static_cast<std::size_t>(msg_length)}; }
};

// The partition number copied into every occurrence.
inline constexpr std::int32_t local_partition_id = 0;

// The one thread's current occurrence: a raise fills it in, handlers and
// the unhandled path read it.
extern exception_occurrence current_occurrence;

// Fills the current occurrence for a failed check: the source name `file`
// (NUL-ended, at most 200 characters kept), then ":" and `line` when `line`
// is above 0 and the whole number fits, then one blank and `text` when
// `text` is not null and the message holds at most 198 characters, `text`
// cut at 200 in all. Example: "use_seq_search", 38, "range check failed"
// gives "use_seq_search:38 range check failed".
void set_exception_c_msg(exception_id kind, const char* file, std::int32_t line,
                         const char* text);

// Fills the current occurrence with `message`, cut to its first 200
// characters.
void set_exception_msg(exception_id kind, std::string_view message);

// Copies id, msg_length, the message in use, num_tracebacks, the recorded
// call chain, pid and cleanup_flag; leaves target.private_data alone.
void save_occurrence(exception_occurrence& target, const exception_occurrence& source);

}  // namespace failures
