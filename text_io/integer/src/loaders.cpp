// The loaders that store what they load: one wanted character, the runs of
// digits, the fixed-width field, and the loading of an integer literal past
// its plain decimal start (the rest of a long or underscored decimal run,
// the based part and the exponent).
#include "loaders.hpp"

#include <cstdint>

#include "characters/characters.hpp"
#include "digits.hpp"
#include "failures/raise.hpp"
#include "image_builders.hpp"
#include "messages.hpp"
#include "reasons.hpp"
#include "text_io/file_io.hpp"

namespace text_io::generic_aux {
namespace {

// Takes a file, a character code, the load buffer and the load position.
// Counts the character in the file's column and stores it. Once all 255
// places are taken the position stays at 255, and each further character
// goes to the 255th place and is counted in past_room. Worked example, 254
// zeros then "12": the zeros take places 1..254, "1" place 255, and "2"
// finds the position at 255, replaces the "1" and is counted, so the read
// can refuse the literal instead of taking it for 2.
void store_char(file_type file, int code, load_buffer& buffer, int& position) {
    text_io::characters::count_one(file->col);
    if (position < field_last)
        ++position;
    else
        ++buffer.past_room;
    buffer.text[position - 1] = static_cast<char>(code);
}

// Takes a file, the load buffer, the load position, the look-ahead and one
// or two wanted characters. A wanted look-ahead is stored and the next
// character read in its place. Gives whether it was loaded.
bool load(file_type file, load_buffer& buffer, int& position, int& next, char wanted_1,
          char wanted_2) {
    if (next != static_cast<unsigned char>(wanted_1) &&
        next != static_cast<unsigned char>(wanted_2))
        return false;
    store_char(file, next, buffer, position);
    next = text_io::characters::next(file, integer_messages::read_error);
    return true;
}

bool load(file_type file, load_buffer& buffer, int& position, int& next, char wanted) {
    return load(file, buffer, position, next, wanted, wanted);
}

// The rest of a run of load_digits (digit_limit 10) or load_extended_digits
// (digit_limit 16), from the look-ahead on. An underscore continues the run
// only right after a digit, so a second underscore in a row ends it and is
// left as the look-ahead.
void load_rest_of_run(file_type file, load_buffer& buffer, int& position, int& next,
                      std::uint8_t digit_limit, bool after_digit) {
    for (;;) {
        if (val_util::code_digit_value(next) < digit_limit)
            after_digit = true;
        else if (next == '_' && after_digit)
            after_digit = false;
        else
            return;
        store_char(file, next, buffer, position);
        next = text_io::characters::next(file, integer_messages::read_error);
    }
}

bool load_run(file_type file, load_buffer& buffer, int& position, int& next,
              std::uint8_t digit_limit) {
    if (val_util::code_digit_value(next) >= digit_limit)
        return false;
    load_rest_of_run(file, buffer, position, next, digit_limit, false);
    return true;
}

// Takes a file, the load buffer, the load position and the look-ahead.
// Stores a run that starts with a digit and goes on with digits and
// underscores, each underscore right after a digit; the first character
// that cannot continue the run is left as the look-ahead. From "12_x" it
// stores "12_" and leaves "x"; from "1__0" it stores "1_" and leaves the
// second underscore. Gives whether anything was stored.
bool load_digits(file_type file, load_buffer& buffer, int& position, int& next) {
    return load_run(file, buffer, position, next, 10);
}

// The same with extended digits, "0".."9", "A".."F", "a".."f", stored as
// read.
bool load_extended_digits(file_type file, load_buffer& buffer, int& position, int& next) {
    return load_run(file, buffer, position, next, 16);
}

}  // namespace

void load_width(file_type file, int width, load_buffer& buffer, int& position) {
    file_io::check_read_status(file);
    // Unless the input or the line ends first.
    buffer.ended_by = refusal::field_end;
    for (int taken = 0; taken < width; ++taken) {
        const int code = text_io::characters::next(file, integer_messages::read_error);
        if (code == text_io::characters::end_of_input) {
            buffer.ended_by = code;
            return;
        }
        // A field never runs on to the next line.
        if (code == text_io::characters::line_mark) {
            buffer.ended_by = code;
            text_io::characters::push_back(code, file, integer_messages::push_back_refused);
            return;
        }
        store_char(file, code, buffer, position);
    }
}

}  // namespace text_io::generic_aux

namespace text_io::integer_aux {
namespace {

// The based part and the exponent part, after a decimal run that loaded
// something, with `next` the look-ahead that ended the run.
void load_based_and_exponent(file_type file, load_buffer& buffer, int& position, int& next) {
    // The closing mark must be the opening one, so it is remembered as it
    // comes; once the buffer is full, the digits after it replace the
    // 255th place where it was stored.
    const char opening_mark = static_cast<char>(next);
    if (generic_aux::load(file, buffer, position, next, '#', ':')) {
        generic_aux::load_extended_digits(file, buffer, position, next);
        generic_aux::load(file, buffer, position, next, opening_mark);
    }
    if (generic_aux::load(file, buffer, position, next, 'E', 'e')) {
        generic_aux::load(file, buffer, position, next, '+', '-');
        generic_aux::load_digits(file, buffer, position, next);
    }
}

}  // namespace

int load_rest(file_type file, load_buffer& buffer, int position, int next) {
    // The rest of a decimal run whose last stored character is a digit.
    generic_aux::load_rest_of_run(file, buffer, position, next, 10, true);
    load_based_and_exponent(file, buffer, position, next);
    buffer.ended_by = next;
    text_io::characters::push_back(next, file, integer_messages::push_back_refused);
    return position;
}

int end_without_digit(file_type file, load_buffer& buffer, int position, int next) {
    buffer.ended_by = next;
    text_io::characters::push_back(next, file, integer_messages::push_back_refused);
    return position;
}

void store_valued_digits(char* first, int count, std::uint64_t value) {
    const int significant = img_util::decimal_digit_count(value);
    for (int zero = 0; zero < count - significant; ++zero)
        first[zero] = '0';
    img_util::write_decimal(value, first + count - significant, significant);
}

}  // namespace text_io::integer_aux
