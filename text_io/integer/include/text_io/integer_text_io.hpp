// Integer text input and output for Integer (32-bit signed), on the text
// files of text_io: the face of text_io::integer_io<std::int32_t>, with the
// same defaults, reads, images and messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "failures/raise.hpp"
#include "text_io/integer_io.hpp"
#include "text_io/text_io.hpp"

namespace integer_text_io {

using field = int;        // a field width, 0 .. 255
using number_base = int;  // a base, 2 .. 16

// Writable defaults, read at each call that omits the argument: the
// instance's own, so that setting either name sets both.
inline field& default_width = text_io::integer_io<std::int32_t>::default_width;  // 11
inline number_base& default_base = text_io::integer_io<std::int32_t>::default_base;  // 10

// Reads one integer literal from `file` (width 0: skip blanks and line marks,
// then load as much of a literal as there is; width above 0: exactly that
// field). `item` is assigned only when the read succeeds; the character that
// ended the literal stays unread. Raises DATA_ERROR "a-tiinio:69
// instantiated at a-inteio:18" (with a file) or "a-tiinio:89 instantiated
// at a-inteio:18" (on current_in) for a literal that does not scan, does not
// fit, or is longer than 255 characters; DATA_ERROR "a-tigeau:59" (width 0)
// or "a-tigeau:64" (width above 0) for loaded text the number did not use;
// DATA_ERROR "a-tigeau:369" before a logically read line mark; END_ERROR
// "a-textio:409" (width 0) or "a-tigeau:452" (an empty or blank field);
// STATUS_ERROR "s-fileio:174"; MODE_ERROR "s-fileio:176"; DEVICE_ERROR
// "a-tigeau:101", "a-tigeau:471" or "a-textio:778". CONSTRAINT_ERROR for a
// width outside 0..255.
//
// Inline, so that the DATA_ERROR of a literal that does not scan is raised
// from the caller's own frame: the unwinder, which pays for every frame
// between a raise and its handler twice, then starts right there.
namespace detail {
// The read of get, out of line: false for a literal that get turns into
// its first DATA_ERROR above; every other failure is raised inside.
bool read(text_io::file_type file, std::int32_t& item, field width);

// The messages of that DATA_ERROR, named once for this face and for
// integer_io<std::int32_t>, whose reads are the same.
inline constexpr std::string_view not_a_number_with_file =
    "a-tiinio:69 instantiated at a-inteio:18";
inline constexpr std::string_view not_a_number_on_current_in =
    "a-tiinio:89 instantiated at a-inteio:18";
}  // namespace detail

inline void get(text_io::file_type file, std::int32_t& item, field width = 0) {
    if (!detail::read(file, item, width)) [[unlikely]]
        failures::raise_failure(failures::DATA_ERROR, detail::not_a_number_with_file);
}

inline void get(std::int32_t& item, field width = 0) {
    if (!detail::read(text_io::current_in, item, width)) [[unlikely]]
        failures::raise_failure(failures::DATA_ERROR, detail::not_a_number_on_current_in);
}

// Writes the image of `item` right-aligned in `width`, in base `base`
// (based form B#digits# for a base other than 10); a longer image is written
// whole. Raises STATUS_ERROR "s-fileio:187", MODE_ERROR "s-fileio:189",
// LAYOUT_ERROR "a-tigeau:83" for an image longer than a bounded line (then
// nothing is written), DEVICE_ERROR "s-fileio:1083" for a failed write, and
// CONSTRAINT_ERROR for a width outside 0..255 or a base outside 2..16.
void put(text_io::file_type file, std::int32_t item, field width = default_width,
         number_base base = default_base);
void put(std::int32_t item, field width = default_width, number_base base = default_base);

}  // namespace integer_text_io
