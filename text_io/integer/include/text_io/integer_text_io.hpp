// Integer text input and output for std::int32_t, on the text files of
// text_io: the face of the 32-bit instance, text_io::integer_io<std::int32_t>,
// with its defaults, reads, images and messages. Each operation is that
// instance's own, under this name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace integer_text_io {

namespace detail {
using instance = text_io::integer_io<std::int32_t>;
}  // namespace detail

using field = detail::instance::field;              // a field width, 0 .. 255
using number_base = detail::instance::number_base;  // a base, 2 .. 16

// Writable defaults, read at each call that omits the argument: the
// instance's own, so that setting either name sets both.
inline field& default_width = detail::instance::default_width;     // 11
inline number_base& default_base = detail::instance::default_base;  // 10

// Reads one integer literal from `file` (width 0: skip blanks and line marks,
// then load as much of a literal as there is; width above 0: exactly that
// field). `item` is assigned only when the read succeeds; the character that
// ended the literal stays unread. Raises DATA_ERROR "a-tiinio:69
// instantiated at a-inteio:18" (with a file) or "a-tiinio:89 instantiated
// at a-inteio:18" (on current_in) for a literal that does not scan, does not
// fit, or is longer than 255 characters; DATA_ERROR "a-tigeau:59" (width 0)
// or "a-tigeau:64" (width above 0) for loaded text the number did not use;
// END_ERROR "a-textio:409" (width 0) or "a-tigeau:452" (an empty or blank field);
// STATUS_ERROR "s-fileio:174"; MODE_ERROR "s-fileio:176"; DEVICE_ERROR
// "a-tigeau:101", "a-tigeau:471" or "a-textio:778". CONSTRAINT_ERROR for a
// width outside 0..255.
inline void get(text_io::file_type file, std::int32_t& item, field width = 0) {
    detail::instance::get(file, item, width);
}

inline void get(std::int32_t& item, field width = 0) { detail::instance::get(item, width); }

// Writes the image of `item` right-aligned in `width`, in base `base`
// (based form B#digits# for a base other than 10); a longer image is written
// whole. Raises STATUS_ERROR "s-fileio:187", MODE_ERROR "s-fileio:189",
// LAYOUT_ERROR "a-tigeau:83" for an image longer than a bounded line (then
// nothing is written), DEVICE_ERROR "s-fileio:1083" for a failed write, and
// CONSTRAINT_ERROR for a width outside 0..255 or a base outside 2..16.
inline void put(text_io::file_type file, std::int32_t item, field width = default_width,
                number_base base = default_base) {
    detail::instance::put(file, item, width, base);
}

inline void put(std::int32_t item, field width = default_width, number_base base = default_base) {
    detail::instance::put(item, width, base);
}

// Reads one literal at the start of `from` as get with width 0 reads it
// from a file holding that string, and gives the number of characters read
// (blanks and marks passed over, and the literal). `item` is assigned only
// when the read succeeds. Raises END_ERROR "no number in the string, only
// blanks or nothing"; DATA_ERROR "not a number at position P of the
// string", "number out of range at position P of the string" or "number
// longer than 255 characters at position P of the string" (P counted from
// 1). Allocates nothing.
//
// Example:
//
//     #include <cstddef>
//     #include <cstdint>
//     #include <string_view>
//     #include "text_io/integer_text_io.hpp"
//
//     // The sum of the numbers of a line such as "12 -3 16#FF#".
//     std::int64_t sum_of(std::string_view line) {
//         std::int64_t sum = 0;
//         while (line.find_first_not_of(" \t") != std::string_view::npos) {
//             std::int32_t number = 0;
//             line.remove_prefix(integer_text_io::get(line, number));
//             sum += number;
//         }
//         return sum;
//     }
inline std::size_t get(std::string_view from, std::int32_t& item) {
    return detail::instance::get(from, item);
}

// Writes the image of `item` in base `base` (B#digits# for a base other
// than 10) right-aligned in the whole buffer, blanks before it. Raises
// LAYOUT_ERROR "the image is longer than the buffer" when it does not fit
// (nothing is written) and CONSTRAINT_ERROR for a base outside 2..16.
// Allocates nothing.
inline void put(std::span<char> to, std::int32_t item, number_base base = 10) {
    detail::instance::put(to, item, base);
}

// The shortest image of `item` in base `base`, as put with width 0 writes
// it. CONSTRAINT_ERROR for a base outside 2..16.
inline std::string image(std::int32_t item, number_base base = 10) {
    return detail::instance::image(item, base);
}

}  // namespace integer_text_io
