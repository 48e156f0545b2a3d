// The loaders: the characters of one literal taken from the file, one at a
// time, each one either stored or left as the look-ahead for the next
// loader.
#include "failures/raise.hpp"
#include "generic_aux.hpp"
#include "text_io/file_control_block.hpp"

namespace generic_aux {
namespace {

constexpr int code_of(char c) { return static_cast<unsigned char>(c); }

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

}  // namespace

void raise_end_during_skip() { failures::raise_failure(failures::END_ERROR, "a-textio:409"); }

bool load(file_type file, load_buffer& buffer, int& position, int& next, char wanted) {
    if (next != code_of(wanted))
        return false;
    store_char(file, next, buffer, position);
    next = generic_aux::getc(file);
    return true;
}

bool load(file_type file, load_buffer& buffer, int& position, int& next, char wanted_1,
          char wanted_2) {
    if (next != code_of(wanted_1) && next != code_of(wanted_2))
        return false;
    store_char(file, next, buffer, position);
    next = generic_aux::getc(file);
    return true;
}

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
        failures::raise_failure(failures::DATA_ERROR, "a-tigeau:369");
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

}  // namespace generic_aux
