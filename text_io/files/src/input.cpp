// Character input: get of a character and of a string, look_ahead, and the
// primitives getc, ungetc and nextc, all read through the character layer.
// get counts what it passes over and what it gives; look_ahead reads
// nothing and counts nothing; the primitives work on the stream alone,
// check no mode and keep no counters, so their callers do both.
#include "characters/characters.hpp"
#include "characters/lines_ahead.hpp"
#include "characters/messages.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/character_primitives.hpp"
#include "text_io/file_io.hpp"
#include "text_io/standard_files.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

// A closed file has no stream left to touch: each primitive refuses it as
// the status checks refuse a file that is not open.
void check_stream_for_reading(file_type file) {
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_read_status(file);
}

// get as it runs with the file held (file_io::with_file_held): out of
// line, one body for both roads.
[[gnu::noinline]] char get_character(file_type file) {
    file_io::check_read_status(file);
    const int code = characters::get_past_marks<false>(file);
    characters::count_one(file->col);
    return static_cast<char>(code);
}

}  // namespace

char get(file_type file) {
    return file_io::with_file_held<&get_character>(file);
}

char get() { return get(current_in); }

void look_ahead(file_type file, char& item, bool& end_of_line) {
    const file_io::operation_hold hold(file);
    file_io::check_look_status(file, file_io::looking::at_next);
    int next = 0;
    end_of_line = characters::line_ends_ahead(file, next, messages::look_ahead_read_error);
    // At a line's end there is no character of the line to give.
    item = end_of_line ? '\0' : static_cast<char>(next);
}

void look_ahead(char& item, bool& end_of_line) { look_ahead(current_in, item, end_of_line); }

void get(file_type file, std::span<char> item) {
    const file_io::operation_hold hold(file);
    file_io::check_read_status(file);
    // The file is checked once for the whole string: each character after
    // that costs what get's own read costs.
    for (char& slot : item) {
        const int code =
            characters::next_past_marks<false>(file, messages::get_string_read_error);
        if (code == characters::end_of_input) [[unlikely]]
            characters::raise_on_file(failures::END_ERROR, messages::get_string_end, file,
                                      characters::messages::end_of_input_reason);
        characters::count_one(file->col);
        slot = static_cast<char>(code);
    }
}

void get(std::span<char> item) { get(current_in, item); }

int getc(file_type file) {
    check_stream_for_reading(file);
    return characters::next(file, characters::messages::read_error);
}

void ungetc(int code, file_type file) {
    check_stream_for_reading(file);
    characters::push_back(code, file, messages::ungetc_refused);
}

int nextc(file_type file) {
    check_stream_for_reading(file);
    return characters::peek(file, messages::nextc_read_error, messages::nextc_refused);
}

}  // namespace text_io
