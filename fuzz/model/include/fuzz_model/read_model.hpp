// The reference model of one integer read, into any of the integer types
// the reader reads (Integer, the signed 32-bit type, unless said
// otherwise), and of one character read, on a text file whose remaining
// input is known in full. It tells what the read gives (a value, or the
// kind and message of its failure), how many characters it consumes, and
// where the file's counters stand afterwards. The character left unread is
// the one after the consumed ones.
//
// The file is open for reading and its stream never reports an error, so
// the status, mode and device failures are outside the model.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "fuzz_model/literal_characters.hpp"
#include "fuzz_model/load_model.hpp"
#include "fuzz_model/scan_model.hpp"

namespace fuzz_model {

enum class failure_kind { none, DATA_ERROR, END_ERROR, CONSTRAINT_ERROR };

// The page, line and column counters of the input file.
struct file_counters {
    std::int32_t page = 1;
    std::int32_t line = 1;
    std::int32_t col = 1;
    friend bool operator==(const file_counters&, const file_counters&) = default;
};

struct read_settings {
    int width = 0;                    // 0 .. 255
    bool regular_file = false;        // page marks are passed over only then
    bool on_current_input = true;     // the form without a file argument
};

template <modelled_integer T>
struct read_outcome_of {
    failure_kind failure = failure_kind::none;
    std::string_view message;         // of the failure; empty on success
    T value = 0;                      // on success
    std::size_t consumed = 0;
    file_counters counters;
};

using read_outcome = read_outcome_of<std::int32_t>;

struct character_outcome {
    failure_kind failure = failure_kind::none;
    std::string_view message;
    unsigned char item = 0;
    std::size_t consumed = 0;
    file_counters counters;
};

inline constexpr std::string_view scan_failed_on_current_input =
    "a-tiinio:89 instantiated at a-inteio:18";
inline constexpr std::string_view scan_failed_on_given_file =
    "a-tiinio:69 instantiated at a-inteio:18";

// A failed scan of a literal for T, on the current input and on a given
// file: Integer's messages name where it is instantiated, those of the
// other signed types do not, and the unsigned types give their range, the
// same for both forms.
template <modelled_integer T>
constexpr std::string_view scan_failed_message(bool on_current_input) {
    if constexpr (std::same_as<T, std::int32_t>)
        return on_current_input ? scan_failed_on_current_input : scan_failed_on_given_file;
    else if constexpr (std::is_signed_v<T>)
        return on_current_input ? "a-tiinio:89" : "a-tiinio:69";
    else if constexpr (sizeof(T) == 1)
        return "not a number from 0 to 255";
    else if constexpr (sizeof(T) == 2)
        return "not a number from 0 to 65535";
    else if constexpr (sizeof(T) == 4)
        return "not a number from 0 to 4294967295";
    else
        return "not a number from 0 to 18446744073709551615";
}

inline constexpr std::string_view text_left_after_literal = "a-tigeau:59";
inline constexpr std::string_view text_left_in_field = "a-tigeau:64";
inline constexpr std::string_view empty_field = "a-tigeau:452";
inline constexpr std::string_view end_of_input_reached = "a-textio:409";

// A load holds at most this many characters of one literal; a literal with
// more is refused rather than read with its last characters overwriting
// each other (254 zeros and 12 would otherwise read as 2).
inline constexpr std::size_t load_buffer_size = 255;

namespace read_detail {

template <modelled_integer T>
read_outcome_of<T> failure(failure_kind kind, std::string_view message, std::size_t consumed,
                           file_counters counters) {
    return read_outcome_of<T>{kind, message, 0, consumed, counters};
}

template <modelled_integer T>
std::string_view scan_failed(const read_settings& settings) {
    return scan_failed_message<T>(settings.on_current_input);
}

template <modelled_integer T>
read_outcome_of<T> read_unbounded(std::string_view ahead, const read_settings& settings,
                                   file_counters counters) {
    // The initial skip passes blanks, line marks and, on a regular file,
    // page marks. The first other character is read and given back, so it
    // leaves the column where it was.
    std::size_t skipped = 0;
    for (; skipped < ahead.size(); ++skipped) {
        const int c = static_cast<unsigned char>(ahead[skipped]);
        if (c == line_mark) {
            counters.line += 1;
            counters.col = 1;
        } else if (c == page_mark && settings.regular_file) {
            // A page mark ends the line it stands in as well.
            counters.page += 1;
            counters.line = 1;
            counters.col = 1;
        } else if (is_blank(c)) {
            counters.col += 1;
        } else {
            break;
        }
    }
    if (skipped == ahead.size())
        return failure<T>(failure_kind::END_ERROR, end_of_input_reached, skipped, counters);

    const std::string_view from_literal = ahead.substr(skipped);
    const std::size_t loaded = loaded_length(from_literal);
    const std::size_t consumed = skipped + loaded;
    counters.col += static_cast<std::int32_t>(loaded);

    if (loaded > load_buffer_size)
        return failure<T>(failure_kind::DATA_ERROR, scan_failed<T>(settings), consumed, counters);

    const std::string_view literal = from_literal.substr(0, loaded);
    const scan_verdict<T> scanned = scan_literal<T>(literal);
    if (scanned.fails)
        return failure<T>(failure_kind::DATA_ERROR, scan_failed<T>(settings), consumed, counters);
    if (scanned.stop < literal.size())
        return failure<T>(failure_kind::DATA_ERROR, text_left_after_literal, consumed, counters);
    return read_outcome_of<T>{failure_kind::none, {}, scanned.value, consumed, counters};
}

template <modelled_integer T>
read_outcome_of<T> read_field(std::string_view ahead, const read_settings& settings,
                               file_counters counters) {
    // The field is the next `width` characters, cut short by a line mark
    // (left unread) or the end of input. Nothing is skipped first.
    std::size_t length = 0;
    while (length < static_cast<std::size_t>(settings.width) && length < ahead.size() &&
           ahead[length] != line_mark)
        ++length;
    counters.col += static_cast<std::int32_t>(length);
    const std::string_view field = ahead.substr(0, length);

    std::size_t first = 0;
    while (first < length && is_blank(static_cast<unsigned char>(field[first])))
        ++first;
    if (first == length)
        return failure<T>(failure_kind::END_ERROR, empty_field, length, counters);

    const std::string_view literal = field.substr(first);
    const scan_verdict<T> scanned = scan_literal<T>(literal);
    if (scanned.fails)
        return failure<T>(failure_kind::DATA_ERROR, scan_failed<T>(settings), length, counters);
    for (std::size_t i = scanned.stop; i < literal.size(); ++i) {
        if (!is_blank(static_cast<unsigned char>(literal[i])))
            return failure<T>(failure_kind::DATA_ERROR, text_left_in_field, length, counters);
    }
    return read_outcome_of<T>{failure_kind::none, {}, scanned.value, length, counters};
}

}  // namespace read_detail

// One integer read into a T with `settings` from a file whose remaining input is
// `ahead` and whose counters stand at `counters`.
template <modelled_integer T = std::int32_t>
read_outcome_of<T> read_integer(std::string_view ahead, const read_settings& settings,
                                file_counters counters) {
    return settings.width == 0 ? read_detail::read_unbounded<T>(ahead, settings, counters)
                               : read_detail::read_field<T>(ahead, settings, counters);
}

// One character read: line marks and, on a regular file, page marks are
// passed over; any other character, blanks included, is the result.
inline character_outcome read_character(std::string_view ahead, bool regular_file,
                                        file_counters counters) {
    for (std::size_t at = 0; at < ahead.size(); ++at) {
        const auto c = static_cast<unsigned char>(ahead[at]);
        if (c == line_mark) {
            counters.line += 1;
            counters.col = 1;
        } else if (c == page_mark && regular_file) {
            counters.page += 1;
            counters.line = 1;
            counters.col = 1;
        } else {
            counters.col += 1;
            return character_outcome{failure_kind::none, {}, c, at + 1, counters};
        }
    }
    return character_outcome{failure_kind::END_ERROR, end_of_input_reached, 0, ahead.size(), counters};
}

}  // namespace fuzz_model
