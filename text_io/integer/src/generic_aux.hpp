// The character-level layer under integer input and output: loading the
// characters of one literal from a text file into a fixed buffer, the
// end-of-field check, and the line-length check before an image is written.
//
// Per-character reads and push-backs go through the inline fast paths
// below; only their failures leave the loop, through out-of-line raises.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "digit_values.hpp"
#include "platform/stream.hpp"
#include "text_io/text_io.hpp"

namespace generic_aux {

using text_io::file_type;

// The length of the load buffer and the largest field width.
inline constexpr int field_last = 255;

// The characters of one literal, local to one read. The load position that
// goes with it counts the characters stored, 0 to 255, and the last one
// stored is text[position - 1].
struct load_buffer {
    char text[field_last];
    // A character was loaded while all 255 places were taken: the literal
    // is longer than any the buffer can hold, so its value cannot be known.
    bool overflowed = false;
};

// The end-of-input value of the character primitives.
inline constexpr int end_of_input = -1;

// Out-of-line failures of the primitives below; each raises and never
// returns. DEVICE_ERROR "a-tigeau:101", DEVICE_ERROR "a-tigeau:471", and
// CONSTRAINT_ERROR for a column number pushed past 2147483647.
[[noreturn]] void raise_read_error();
[[noreturn]] void raise_push_back_refused();
[[noreturn]] void raise_column_overflow();

// Takes a file; gives its next character code, 0..255, or end_of_input.
// Changes no counter. DEVICE_ERROR "a-tigeau:101" when the platform gives
// end of input with the stream's error indicator set: a read error.
inline int getc(file_type file) {
    const int code = platform::fgetc(file->stream);
    if (code == end_of_input && platform::ferror(file->stream) != 0) [[unlikely]]
        raise_read_error();
    return code;
}

// Takes a code from getc and a file; pushes the character back so that it
// is the next one read. End of input is never pushed back. DEVICE_ERROR
// "a-tigeau:471" when the platform refuses. Callers push back at most one
// character before the next read, all that the platform guarantees.
inline void ungetc(int code, file_type file) {
    if (code == end_of_input)
        return;
    if (platform::ungetc(code, file->stream) == end_of_input) [[unlikely]]
        raise_push_back_refused();
}

// Takes a file, a character code, the load buffer and the load position.
// Counts the character in the file's column and stores it. Once all 255
// places are taken the position stays at 255, each further character goes
// to the 255th place, and the buffer is marked overflowed. Worked example,
// 254 zeros then "12": the zeros take places 1..254, "1" place 255, and
// "2" finds the position at 255, replaces the "1" and sets the mark, so
// the read can refuse the literal instead of taking it for 2.
inline void store_char(file_type file, int code, load_buffer& buffer, int& position) {
    if (file->col == std::numeric_limits<text_io::count>::max()) [[unlikely]]
        raise_column_overflow();
    ++file->col;
    if (position < field_last)
        ++position;
    else
        buffer.overflowed = true;
    buffer.text[position - 1] = static_cast<char>(code);
}

// Takes a character; true for a blank: space or horizontal tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Takes a file. Checks that it may be read (STATUS_ERROR "s-fileio:174",
// MODE_ERROR "s-fileio:176"), then passes over blanks, line marks and (on a
// regular file) page marks with the text layer's get, which raises
// END_ERROR "a-textio:409" at end of input. The first other character is
// pushed back and taken out of the column count again.
void load_skip(file_type file);

// Takes a file, the load buffer, the load position and one or two wanted
// characters. Reads one character: a wanted one is stored, any other is
// pushed back. The forms with `loaded` tell which happened.
void load(file_type file, load_buffer& buffer, int& position, char wanted);
void load(file_type file, load_buffer& buffer, int& position, char wanted, bool& loaded);
void load(file_type file, load_buffer& buffer, int& position, char wanted_1, char wanted_2);
void load(file_type file, load_buffer& buffer, int& position, char wanted_1, char wanted_2,
          bool& loaded);

// Takes a file, the load buffer and the load position. Stores a run that
// starts with a digit and goes on with digits and underscores, each
// underscore right after a digit; the first character that cannot continue
// the run is pushed back. From "12_x" it stores "12_" and leaves "x"; from
// "1__0" it stores "1_" and leaves the second underscore. `loaded` tells
// whether anything was stored.
void load_digits(file_type file, load_buffer& buffer, int& position);
void load_digits(file_type file, load_buffer& buffer, int& position, bool& loaded);

// The same with extended digits, "0".."9", "A".."F", "a".."f", stored as
// read.
void load_extended_digits(file_type file, load_buffer& buffer, int& position);
void load_extended_digits(file_type file, load_buffer& buffer, int& position, bool& loaded);

// Takes a file, a width 1..255, the load buffer and the load position.
// Checks that the file may be read (as load_skip), fails with DATA_ERROR
// "a-tigeau:369" when the file stands before a line mark it has logically
// read, then stores up to `width` characters: no blanks are skipped, end of
// input ends the field, and a line mark ends it and is pushed back.
void load_width(file_type file, int width, load_buffer& buffer, int& position);

// Takes loaded text of `length` characters; gives the index of its first
// non-blank. END_ERROR "a-tigeau:452" when there is none: an empty field
// or one of blanks only.
int string_skip(const char* text, int length);

// Takes the load buffer, stop (the number of characters loaded), the scan
// position after a successful scan, and the width of the read. Passes when
// the scan used all the loaded text. Otherwise, for width 0, DATA_ERROR
// "a-tigeau:59"; for a width above 0 the rest must be blanks, else
// DATA_ERROR "a-tigeau:64".
void check_end_of_field(const load_buffer& buffer, int stop, int position, int width);

// Takes a file and an image. Runs check_on_one_line for its length, then
// writes it with the text layer's put of a string.
void put_item(file_type file, std::string_view image);

// Takes a file and the length of an image about to be written. Checks that
// the file may be written (STATUS_ERROR "s-fileio:187", MODE_ERROR
// "s-fileio:189"). With a bounded line length: LAYOUT_ERROR "a-tigeau:83"
// for an image longer than a line, and a new line first when the image
// would not end on the current one.
void check_on_one_line(file_type file, int length);

}  // namespace generic_aux
