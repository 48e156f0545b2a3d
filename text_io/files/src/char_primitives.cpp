// The character primitives: one character read, pushed back, looked at or
// written on the stream alone. They check no mode and keep no counters;
// their callers do both.
//
// A closed file has no stream left to touch: each primitive refuses it as
// the status checks refuse a file that is not open.
#include "characters.hpp"
#include "failures/raise.hpp"
#include "messages.hpp"
#include "text_io/text_io.hpp"

namespace text_io {

namespace {

void check_stream_for_reading(file_type file) {
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_read_status(file);
}

}  // namespace

int getc(file_type file) {
    check_stream_for_reading(file);
    return characters::next(file, messages::get_read_error);
}

void ungetc(int code, file_type file) {
    check_stream_for_reading(file);
    characters::push_back(code, file, messages::ungetc_refused);
}

int nextc(file_type file) {
    check_stream_for_reading(file);
    return characters::peek(file, messages::nextc_read_error, messages::nextc_refused);
}

void putc(int code, file_type file) {
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_write_status(file);
    if (platform::fputc(code, file->stream) == -1)
        failures::raise_failure(failures::DEVICE_ERROR, messages::mark_not_written);
}

}  // namespace text_io
