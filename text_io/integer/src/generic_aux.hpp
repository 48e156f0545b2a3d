// The character-level layer under integer input and output: loading the
// characters of one literal from a text file into a fixed buffer, the
// checks on the loaded field, and the line-length check before an image is
// written.
//
// Per-character reads, stores and push-backs are the inline fast paths
// below, read through the text files' character layer; the loaders of a
// run and every failure are out of line, in generic_aux.cpp.
#pragma once

#include <limits>
#include <string_view>

#include "files/src/characters.hpp"
#include "files/src/messages.hpp"
#include "messages.hpp"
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
inline constexpr int end_of_input = text_io::characters::end_of_input;

// Takes a file; gives its next character code, 0..255, or end_of_input.
// Changes no counter. DEVICE_ERROR integer_messages::read_error for a read error.
inline int getc(file_type file) { return text_io::characters::next(file, integer_messages::read_error); }

// Takes a code from getc and a file; pushes the character back so that it
// is the next one read. End of input is never pushed back. DEVICE_ERROR
// integer_messages::push_back_refused when the platform refuses. Callers push back at most one
// character before the next read, all that the platform guarantees.
inline void ungetc(int code, file_type file) {
    text_io::characters::push_back(code, file, integer_messages::push_back_refused);
}

// Takes a file, a character code, the load buffer and the load position.
// Counts the character in the file's column and stores it. Once all 255
// places are taken the position stays at 255, each further character goes
// to the 255th place, and the buffer is marked overflowed. Worked example,
// 254 zeros then "12": the zeros take places 1..254, "1" place 255, and
// "2" finds the position at 255, replaces the "1" and sets the mark, so
// the read can refuse the literal instead of taking it for 2.
inline void store_char(file_type file, int code, load_buffer& buffer, int& position) {
    text_io::characters::count_one(file->col);
    if (position < field_last)
        ++position;
    else
        buffer.overflowed = true;
    buffer.text[position - 1] = static_cast<char>(code);
}

// Takes a character; true for a blank: space or horizontal tab.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The loaders below read each character of the file once. The character
// that decides where loading goes next is carried from one loader to the
// next as `next`, the look-ahead: read from the file, neither stored nor
// pushed back yet. A loader that takes it stores it and reads the one
// after; one that does not leaves it for the next loader. Only the
// look-ahead left when loading ends is pushed back, so the file sees the
// same reads as if every loader had pushed back what it did not take, and
// the platform is never asked to push back more than one character.

// Takes a file. Checks that it may be read (STATUS_ERROR "s-fileio:174",
// MODE_ERROR "s-fileio:176"), then passes over blanks, line marks and (on a
// regular file) page marks, each counted as the text layer's get of a
// character counts it. Gives the first other character as the look-ahead;
// it is counted in col when it is stored, but a column already at
// 2147483647 cannot take it, and that raises now, as get would when it
// read it. At the end of the input: END_ERROR "a-textio:409", and a read
// error is DEVICE_ERROR text_io::messages::get_read_error, as get reports them.
//
// The same rules as the text layer's get of a character, applied as each
// character is read, so that the first character of the literal is not
// read twice.
[[noreturn]] void raise_end_during_skip();

inline int load_skip(file_type file) {
    if (!file_io::is_open(file) || (file->mode != file_io::file_mode::IN_FILE &&
                                    file->mode != file_io::file_mode::INOUT_FILE)) [[unlikely]]
        file_io::check_read_status(file);
    const int code = text_io::characters::next_past_marks<true>(file, text_io::messages::get_read_error);
    if (code == end_of_input) [[unlikely]]
        raise_end_during_skip();
    if (file->col == std::numeric_limits<text_io::count>::max()) [[unlikely]]
        text_io::characters::raise_counter_overflow();
    return code;
}

// Takes a file, the load buffer, the load position, the look-ahead and one
// or two wanted characters. A wanted look-ahead is stored and the next
// character read in its place. Gives whether it was loaded.
inline bool load(file_type file, load_buffer& buffer, int& position, int& next, char wanted_1,
                 char wanted_2) {
    if (next != static_cast<unsigned char>(wanted_1) &&
        next != static_cast<unsigned char>(wanted_2))
        return false;
    store_char(file, next, buffer, position);
    next = generic_aux::getc(file);
    return true;
}

inline bool load(file_type file, load_buffer& buffer, int& position, int& next, char wanted) {
    return load(file, buffer, position, next, wanted, wanted);
}

// Takes a file, the load buffer, the load position and the look-ahead.
// Stores a run that starts with a digit and goes on with digits and
// underscores, each underscore right after a digit; the first character
// that cannot continue the run is left as the look-ahead. From "12_x" it
// stores "12_" and leaves "x"; from "1__0" it stores "1_" and leaves the
// second underscore. Gives whether anything was stored.
bool load_digits(file_type file, load_buffer& buffer, int& position, int& next);

// The same with extended digits, "0".."9", "A".."F", "a".."f", stored as
// read.
bool load_extended_digits(file_type file, load_buffer& buffer, int& position, int& next);

// Takes the same as load_digits, in the middle of a decimal run whose last
// stored character is a digit; stores the rest of the run as load_digits
// does. A caller that loaded the first digits of a run by other means
// hands the run over here.
void continue_digits(file_type file, load_buffer& buffer, int& position, int& next);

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

// Takes a file and the length of an image about to be written. Checks that
// the file may be written (STATUS_ERROR "s-fileio:187", MODE_ERROR
// "s-fileio:189"). With a bounded line length: LAYOUT_ERROR "a-tigeau:83"
// for an image longer than a line, and a new line first when the image
// would not end on the current one.
void slow_check_on_one_line(file_type file, int length);

// The same check. A writable file with unbounded lines, the only kind this
// program writes, passes it with the tests below alone; anything else
// takes the full check out of line.
inline void check_on_one_line(file_type file, int length) {
    if (!file_io::is_open(file) || file->mode == file_io::file_mode::IN_FILE ||
        file->line_length != 0) [[unlikely]]
        slow_check_on_one_line(file, length);
}

// Takes a file and an image. Runs check_on_one_line for its length, then
// writes it with the text layer's put of a string, in one block.
inline void put_item(file_type file, std::string_view image) {
    check_on_one_line(file, static_cast<int>(image.size()));
    text_io::put(file, image);
}

}  // namespace generic_aux
