// The out-of-line part of generic_aux: the loaders of a run of digits and
// of a field, the checks on a loaded field, and the full line-length check.
#include "generic_aux.hpp"

#include <cstdint>

#include "failures/raise.hpp"
#include "files/src/messages.hpp"
#include "messages.hpp"
#include "text_io/file_control_block.hpp"
#include "value_scanner.hpp"

namespace generic_aux {
namespace {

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
        next = generic_aux::getc(file);
    }
}

bool load_run(file_type file, load_buffer& buffer, int& position, int& next,
              std::uint8_t digit_limit) {
    if (val_util::code_digit_value(next) >= digit_limit)
        return false;
    load_rest_of_run(file, buffer, position, next, digit_limit, false);
    return true;
}

// The index of the first non-blank of text[from .. to - 1]; `to` when they
// are all blanks or there are none.
int first_non_blank(const char* text, int from, int to) {
    while (from < to && is_blank(text[from]))
        ++from;
    return from;
}

}  // namespace

void raise_end_during_skip() { failures::raise_failure(failures::END_ERROR, text_io::messages::get_end); }

bool load_digits(file_type file, load_buffer& buffer, int& position, int& next) {
    return load_run(file, buffer, position, next, 10);
}

bool load_extended_digits(file_type file, load_buffer& buffer, int& position, int& next) {
    return load_run(file, buffer, position, next, 16);
}

void continue_digits(file_type file, load_buffer& buffer, int& position, int& next) {
    load_rest_of_run(file, buffer, position, next, 10, true);
}

void load_width(file_type file, int width, load_buffer& buffer, int& position) {
    file_io::check_read_status(file);
    if (file->before_line_mark)
        failures::raise_failure(failures::DATA_ERROR, integer_messages::before_line_mark);
    for (int taken = 0; taken < width; ++taken) {
        const int code = generic_aux::getc(file);
        if (code == end_of_input)
            return;
        // A field never runs on to the next line.
        if (code == text_io::characters::line_mark) {
            generic_aux::ungetc(code, file);
            return;
        }
        store_char(file, code, buffer, position);
    }
}

int string_skip(const char* text, int length) {
    const int first = first_non_blank(text, 0, length);
    if (first == length)
        failures::raise_failure(failures::END_ERROR, integer_messages::empty_field);
    return first;
}

void check_end_of_field(const load_buffer& buffer, int stop, int position, int width) {
    if (position >= stop)
        return;
    // Loaded text the scan did not use: "16#", "5##", "1E-1" with width 0.
    if (width == 0)
        failures::raise_failure(failures::DATA_ERROR, integer_messages::unused_text);
    if (first_non_blank(buffer.text, position, stop) != stop)
        failures::raise_failure(failures::DATA_ERROR, integer_messages::unused_field_text);
}

void slow_check_on_one_line(file_type file, int length) {
    file_io::check_write_status(file);
    if (file->line_length == 0)
        return;
    if (length > file->line_length)
        failures::raise_failure(failures::LAYOUT_ERROR, integer_messages::image_longer_than_line);
    // The image takes columns col .. col + length - 1, which must not pass
    // line_length: with line_length 20, a 3-character image fits from column
    // 18 (18..20) but not from 19. Summed in 64 bits, as col may be large.
    if (std::int64_t{file->col} + length > std::int64_t{file->line_length} + 1)
        text_io::new_line(file, 1);
}

}  // namespace generic_aux
