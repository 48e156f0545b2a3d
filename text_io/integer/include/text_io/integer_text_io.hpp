// Integer text input and output for Integer (32-bit signed), on the text
// files of text_io: the public face.
#pragma once

#include <cstdint>

#include "text_io/text_io.hpp"

namespace integer_text_io {

using field = int;        // a field width, 0 .. 255
using number_base = int;  // a base, 2 .. 16

// Writable defaults, read at each call that omits the argument.
extern field default_width;        // 11: the length of the image of -2147483648
extern number_base default_base;   // 10

// Reads one integer literal from `file` (width 0: skip blanks and line marks,
// then load as much of a literal as there is; width above 0: exactly that
// field). `item` is assigned only when the read succeeds.
void get(text_io::file_type file, std::int32_t& item, field width = 0);
void get(std::int32_t& item, field width = 0);

// Writes the image of `item` right-aligned in `width`, in base `base`
// (based form B#digits# for a base other than 10).
void put(text_io::file_type file, std::int32_t item, field width = default_width,
         number_base base = default_base);
void put(std::int32_t item, field width = default_width, number_base base = default_base);

}  // namespace integer_text_io
