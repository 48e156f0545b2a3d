// The character primitives: one character read, pushed back, looked at or
// written on the stream alone. They check no mode and keep no counters;
// their callers do both.
//
// A closed file has no stream left to touch: each primitive refuses it as
// the status checks refuse a file that is not open.
#include "characters.hpp"
#include "failures/raise.hpp"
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
    return characters::next(file, "a-textio:778");
}

void ungetc(int code, file_type file) {
    check_stream_for_reading(file);
    characters::push_back(code, file, "a-textio:1792");
}

int nextc(file_type file) {
    check_stream_for_reading(file);
    return characters::peek(file, "a-textio:962", "a-textio:967");
}

void putc(int code, file_type file) {
    if (!file_io::is_open(file)) [[unlikely]]
        file_io::check_write_status(file);
    if (platform::fputc(code, file->stream) == -1)
        failures::raise_failure(failures::DEVICE_ERROR, "a-textio:1194");
}

}  // namespace text_io
