// Character input: get of a character, and the primitives getc, ungetc and
// nextc, all read through the character layer. get counts what it passes
// over and what it gives; the primitives work on the stream alone, check
// no mode and keep no counters, so their callers do both.
#include "characters/characters.hpp"
#include "characters/messages.hpp"
#include "messages.hpp"
#include "text_io/file_io.hpp"
#include "text_io/text_io.hpp"

namespace text_io {
namespace {

// A closed file has no stream left to touch: each primitive refuses it as
// the status checks refuse a file that is not open.
void check_stream_for_reading(file_type file) {
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_read_status(file);
}

}  // namespace

char get(file_type file) {
    file_io::check_read_status(file);
    const int code = characters::get_past_marks<false>(file);
    characters::count_one(file->col);
    return static_cast<char>(code);
}

char get() { return get(current_in); }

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
