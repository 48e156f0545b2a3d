// Failure occurrences: the record (`exception_occurrence`, one occurrence of
// a kind) that carries a kind and a message from the point of failure to a
// handler, and the rules that form the message (set_exception_c_msg for a
// failed check's "<file>:<line> <check text>", set_exception_msg for a
// message given whole; save_occurrence copies one). Nothing here allocates:
// the message lives in the record's fixed field.
//
// Beside the message, which is the system's own text ("a-tiinio:89
// instantiated at a-inteio:18"), an occurrence carries what and where as
// data: the reason in plain words, and the place of the failure, a file's
// name with its line and column or a position in a string. Each is empty or
// 0 where it does not apply. set_what_and_where fills them; a failure shows
// them as file_name(), line(), col(), position() and reason().
//
// Example:
//
//     #include "failures/exception_occurrence.hpp"
//
//     // "unexpected 'x'" at line 3, column 5 of "data.txt".
//     void note_bad_digit(failures::exception_occurrence& target) {
//         failures::set_exception_msg(target, &failures::DATA_ERROR, "bad digit");
//         failures::what_and_where about;
//         about.file_name = "data.txt";
//         about.line = 3;
//         about.col = 5;
//         about.reason = "unexpected 'x'";
//         failures::set_what_and_where(target, about);
//     }
#pragma once

#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "failures/exception_data.hpp"
#include "failures/failure.hpp"

namespace failures {

inline constexpr std::int32_t max_message_length = 200;

// The longest file name an occurrence keeps: 255 characters, a file name's
// own limit on Linux; a longer name (a path) keeps its first 126 and its
// last 126 characters with "..." between them, so that both the folder it
// starts from and the file's own name stay.
inline constexpr std::int32_t max_file_name_length = 255;
inline constexpr std::string_view cut_name_mark = "...";
// The longest reason an occurrence keeps: 100 characters; a longer one is
// cut at its end.
inline constexpr std::int32_t max_reason_length = 100;

// What went wrong and where, as a raise gives it: `reason` in plain words
// ("unexpected 'x'"), and the place, either a file (`file_name`, empty for
// a file that has none, and `line`, the line counted from the start of the
// file across its pages, `page`, `line_in_page` and `col`, each counted
// from 1) or a string (`position`, counted from 1). What does not apply is
// empty or 0. The characters are only read while the occurrence is filled:
// they may be the raiser's own, on its stack or in a file's record.
struct what_and_where {
    std::string_view file_name;
    std::int32_t line = 0;
    std::int32_t col = 0;
    std::int32_t position = 0;
    std::string_view reason;
    std::int32_t page = 0;
    std::int32_t line_in_page = 0;
};

struct exception_occurrence {
    exception_id id = nullptr;            // null in an empty occurrence
    std::int32_t msg_length = 0;          // 0..200; 0 means no message
    char msg[max_message_length];         // positions 1..msg_length in msg[0..]

    // What and where (see what_and_where); 0 where they do not apply.
    std::int32_t line = 0;
    std::int32_t page = 0;
    std::int32_t line_in_page = 0;
    std::int32_t col = 0;
    std::int32_t position = 0;
    // The file's name and the reason in use: their first
    // file_name_length and reason_length characters. As with the message,
    // the rest of each field is never read, so a raise neither clears nor
    // copies it: a failure with no file pays for two lengths set to 0.
    std::int32_t file_name_length = 0;
    std::int32_t reason_length = 0;
    char file_name_text[max_file_name_length];
    char reason_text[max_reason_length];

    std::string_view file_name() const noexcept {
        return {file_name_text, static_cast<std::size_t>(file_name_length)};
    }
    std::string_view reason() const noexcept {
        return {reason_text, static_cast<std::size_t>(reason_length)};
    }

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
// gives "use_seq_search:38 range check failed". No what and where.
void set_exception_c_msg(exception_occurrence& target, exception_id kind, const char* file,
                         std::int32_t line, const char* text) noexcept;

// Fills `target` with `kind` and `message`, cut to its first 200
// characters, and no what and where. `message` may be `target`'s own.
void set_exception_msg(exception_occurrence& target, exception_id kind,
                       std::string_view message) noexcept;

// Sets what and where of `target`, which holds a failure: copies `about`,
// its file name cut from the middle past max_file_name_length characters
// (the first 126, "...", the last 126) and its reason cut at
// max_reason_length. Allocates nothing.
void set_what_and_where(exception_occurrence& target, const what_and_where& about) noexcept;

// Sets the kind and the message, cut to 200 characters, and leaves what
// and where as they are: for a raiser that prepared them first.
void set_kind_and_message(exception_occurrence& target, exception_id kind,
                          std::string_view message) noexcept;

// Copies the kind, the message in use and what and where of `source` into
// `target`: only the characters in use.
void save_occurrence(exception_occurrence& target, const exception_occurrence& source) noexcept;

// The occurrence a failure carries, built in its room when the failure is
// (failure.hpp says what the room holds).
static_assert(sizeof(exception_occurrence) <= occurrence_size &&
              alignof(exception_occurrence) <= 8);

// The longest text in plain words: a reason, its place in a file (", at
// line L, column C of \"name\"", the numbers of 10 digits at most), and
// the NUL; or a message and its NUL.
inline constexpr std::size_t max_plain_words_length =
    max_reason_length + 10 + 10 + 9 + 10 + 5 + max_file_name_length + 1;
static_assert(max_plain_words_length + 1 <= plain_words_size &&
              max_message_length + 1 <= plain_words_size);

// Writes the reason of `x` and its place into `to`, which has room for
// max_plain_words_length characters, and gives the number written: the
// reason, then ", at line L, column C" and ` of "name"` for a file, `, file
// "name"` for a file with no line, ", at position P of the string" for a
// string, nothing more where there is no place. Nothing when `x` has no
// reason. The termination report's line of what and where and a failure's
// what() are both this text.
std::size_t form_reason_and_place(const exception_occurrence& x, char* to) noexcept;

// The failure layer's way into a failure (failure.hpp befriends it).
struct failure_access {
    // The occurrence a failure carries, built in its room when the failure
    // is.
    static const exception_occurrence& occurrence(const failure& taken) noexcept {
        return *std::launder(reinterpret_cast<const exception_occurrence*>(taken.occurrence_));
    }
    static exception_occurrence& occurrence(failure& taken) noexcept {
        return *std::launder(reinterpret_cast<exception_occurrence*>(taken.occurrence_));
    }

    // The memory a propagation record of any kind takes: the kinds that
    // are std::exceptions add its table pointer to the failure's room.
    static constexpr std::size_t record_size = sizeof(any_other_failure);

    // Builds the propagation record of `Kind` in `memory`, `record_size`
    // bytes, and gives the failure it is, its occurrence still empty;
    // stored in each kind record. The raise throws every kind from one
    // place with the kind's record type.
    template <exception_data& Kind>
    static failure& make(void* memory) noexcept {
        static_assert(sizeof(failure_of<Kind>) <= record_size);
        // Default-initialized, not value-initialized: the fixed texts of
        // the message and of what and where are left unset, as only their
        // first `length` characters are ever read.
        return *::new (memory) failure_of<Kind>;
    }

    // Ends the life of the record of `Kind` at `memory`, as the C++
    // run-time does when the last handler or std::exception_ptr that holds
    // it lets go; stored in each kind record. The undefined-behaviour
    // sanitizer's check of the record's table pointer is left out here: the
    // C++ run-time calls this on the record the raise built, and that check
    // needs a descriptor of its own to probe the memory, so with every
    // descriptor in use (a failure to open a file, taken and ended) it
    // would call a sound record unsound.
    template <exception_data& Kind>
    __attribute__((no_sanitize("vptr"))) static void destroy(void* memory) noexcept {
        static_cast<failure_of<Kind>*>(memory)->~failure_of();
    }

    // Forms the text in plain words of `raised`, whose occurrence is
    // filled: once, by the raise, before the failure is thrown.
    static void form_plain_words(failure& raised) noexcept;
};

inline const exception_occurrence& occurrence_of(const failure& taken) noexcept {
    return failure_access::occurrence(taken);
}
inline exception_occurrence& occurrence_of(failure& taken) noexcept {
    return failure_access::occurrence(taken);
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
