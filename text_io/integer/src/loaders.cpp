// The loaders: the characters of one literal taken from the file, one at a
// time, each one either stored or pushed back.
#include "failures/raise.hpp"
#include "generic_aux.hpp"
#include "text_io/file_control_block.hpp"

namespace generic_aux {
namespace {

constexpr int line_mark = '\n';

constexpr int code_of(char c) { return static_cast<unsigned char>(c); }

// The run of load_digits (digit_limit 10) and load_extended_digits
// (digit_limit 16). An underscore continues the run only right after a
// digit, so a second underscore in a row ends it and is pushed back.
void load_run(file_type file, load_buffer& buffer, int& position, bool& loaded,
              std::uint8_t digit_limit) {
    int code = generic_aux::getc(file);
    if (val_util::code_digit_value(code) >= digit_limit) {
        generic_aux::ungetc(code, file);
        loaded = false;
        return;
    }
    loaded = true;
    bool after_digit = true;
    for (;;) {
        store_char(file, code, buffer, position);
        code = generic_aux::getc(file);
        if (val_util::code_digit_value(code) < digit_limit)
            after_digit = true;
        else if (code == '_' && after_digit)
            after_digit = false;
        else
            break;
    }
    generic_aux::ungetc(code, file);
}

}  // namespace

void load_skip(file_type file) {
    file_io::check_read_status(file);
    char first;
    do {
        first = text_io::get(file);
    } while (is_blank(first));
    generic_aux::ungetc(code_of(first), file);
    // get counted the character as read; it is read again by the loaders.
    --file->col;
}

void load(file_type file, load_buffer& buffer, int& position, char wanted, bool& loaded) {
    const int code = generic_aux::getc(file);
    loaded = code == code_of(wanted);
    if (loaded)
        store_char(file, code, buffer, position);
    else
        generic_aux::ungetc(code, file);
}

void load(file_type file, load_buffer& buffer, int& position, char wanted) {
    bool loaded;
    load(file, buffer, position, wanted, loaded);
}

void load(file_type file, load_buffer& buffer, int& position, char wanted_1, char wanted_2,
          bool& loaded) {
    const int code = generic_aux::getc(file);
    loaded = code == code_of(wanted_1) || code == code_of(wanted_2);
    if (loaded)
        store_char(file, code, buffer, position);
    else
        generic_aux::ungetc(code, file);
}

void load(file_type file, load_buffer& buffer, int& position, char wanted_1, char wanted_2) {
    bool loaded;
    load(file, buffer, position, wanted_1, wanted_2, loaded);
}

void load_digits(file_type file, load_buffer& buffer, int& position, bool& loaded) {
    load_run(file, buffer, position, loaded, 10);
}

void load_digits(file_type file, load_buffer& buffer, int& position) {
    bool loaded;
    load_digits(file, buffer, position, loaded);
}

void load_extended_digits(file_type file, load_buffer& buffer, int& position, bool& loaded) {
    load_run(file, buffer, position, loaded, 16);
}

void load_extended_digits(file_type file, load_buffer& buffer, int& position) {
    bool loaded;
    load_extended_digits(file, buffer, position, loaded);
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
        if (code == line_mark) {
            generic_aux::ungetc(code, file);
            return;
        }
        store_char(file, code, buffer, position);
    }
}

}  // namespace generic_aux
